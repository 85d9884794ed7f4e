// picture_diff A.png B.png [X Y]...: how many pixels of two pictures of the same size differ
// (by more than a few levels in a channel); with points, the colours there, for a test's log.
// Exit status 0 when fewer than 2 % differ, 1 otherwise, 2 when a picture cannot be read.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "render/png.hpp"

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: picture_diff A.png B.png [X Y]...\n");
        return 2;
    }
    try {
        render::Pixels a = render::read_png(argv[1]), b = render::read_png(argv[2]);
        if (a.width != b.width || a.height != b.height) {
            std::printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
            return 1;
        }
        size_t differ = 0, n = static_cast<size_t>(a.width) * a.height;
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]) > 8) {
                    ++differ;
                    break;
                }
        for (int i = 3; i + 1 < argc; i += 2) {
            int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
            if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
            const uint8_t* p = &a.rgba[(static_cast<size_t>(y) * a.width + x) * 4];
            const uint8_t* q = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
            std::printf("at %d,%d: %d,%d,%d and %d,%d,%d\n", x, y, p[0], p[1], p[2], q[0], q[1], q[2]);
        }
        std::printf("%zu of %zu pixels differ\n", differ, n);
        return differ * 50 < n ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "picture_diff: %s\n", e.what());
        return 2;
    }
}
