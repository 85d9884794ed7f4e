#include "render/png.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "render/error.hpp"

namespace render {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
std::string reason(const std::filesystem::path& file, const std::string& why) {
    return "cannot write picture " + file.string() + ": " + why;
}
}  // namespace

void write_png(const std::filesystem::path& file, const Pixels& p) {
    if (p.width <= 0 || p.height <= 0 || p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4)
        throw RenderError(reason(file, "no pixels"));
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "wb"));
    if (!f) throw RenderError(reason(file, std::strerror(errno)));
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(p.width);
    img.height = static_cast<png_uint_32>(p.height);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_stdio(&img, f.get(), 0, p.rgba.data(), 0, nullptr)) {
        std::string msg = img.message;
        png_image_free(&img);
        throw RenderError(reason(file, msg));
    }
    if (std::fflush(f.get()) != 0) throw RenderError(reason(file, std::strerror(errno)));
}

Pixels read_png(const std::filesystem::path& file) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str()))
        throw RenderError("cannot read picture " + file.string() + ": " + img.message);
    img.format = PNG_FORMAT_RGBA;
    Pixels p;
    p.width = static_cast<int>(img.width);
    p.height = static_cast<int>(img.height);
    p.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr)) {
        std::string msg = img.message;
        png_image_free(&img);
        throw RenderError("cannot read picture " + file.string() + ": " + msg);
    }
    return p;
}

}  // namespace render
