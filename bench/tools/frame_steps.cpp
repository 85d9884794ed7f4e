// Builds one of the scale scenes and steps it a given number of frames, for counting what a frame costs under a
// profiler: `buildsite_frame_steps rows|grid OBJECTS FRAMES`. Two settled frames come before the counted ones.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.hpp"
#include "scale_scenes.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s rows|grid OBJECTS FRAMES\n", argv[0]);
        return 2;
    }
    const std::string layout = argv[1];
    const int objects = std::atoi(argv[2]), frames = std::atoi(argv[3]);
    if ((layout != "rows" && layout != "grid") || objects <= 0 || frames < 0) {
        std::fprintf(stderr, "%s: expected rows or grid, a positive count of objects and of frames\n", argv[0]);
        return 2;
    }
    engine::Engine e;
    e.log().set_keep(false);
    if (layout == "rows")
        benchscenes::build_rows(e, objects);
    else
        benchscenes::build_grid(e, objects);
    for (int i = 0; i < 2 + frames; ++i) e.step();
    return 0;
}
