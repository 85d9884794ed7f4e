#include "render/png.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "render/error.hpp"
#include "engine/regular_file.hpp"

namespace render {

namespace {

std::string reason(const std::filesystem::path& file, const std::string& why) {
    return "cannot write picture " + file.string() + ": " + why;
}

struct Encoding {
    std::string bytes;
    char error[200] = "";
};

void append_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Encoding*>(png_get_io_ptr(png));
    try {
        out->bytes.append(reinterpret_cast<const char*>(data), n);
    } catch (const std::exception&) {
        png_error(png, "out of memory");
    }
}
void flush_nothing(png_structp) {}
void on_error(png_structp png, png_const_charp msg) {
    auto* out = static_cast<Encoding*>(png_get_error_ptr(png));
    std::snprintf(out->error, sizeof out->error, "%s", msg);
    png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// Pictures are written often (one at each step of a walkthrough): the fastest zlib level and no row filter
// take a fifth of the time of libpng's defaults for a file half as large again.
bool encode(const Pixels& p, Encoding& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, on_error, on_warning);
    if (!png) {
        std::snprintf(out.error, sizeof out.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        std::snprintf(out.error, sizeof out.error, "out of memory");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y) png_write_row(png, p.rgba.data() + stride * y);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The bytes go to a temporary file beside `file`, every write and the close checked, then renamed over it:
// a picture that fails leaves nothing behind and an older picture of that name as it was. Only a regular
// file is replaced, so a FIFO, a device or a folder of that name is refused and never opened.
void write_beside(const std::filesystem::path& file, const std::string& bytes) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw RenderError(reason(file, "not a regular file"));
    } else if (errno != ENOENT) {
        throw RenderError(reason(file, std::strerror(errno)));
    }
    if (std::string failed = engine::replace_file(file, bytes, 0666, false); !failed.empty())
        throw RenderError(reason(file, failed));
}

}  // namespace

void write_png(const std::filesystem::path& file, const Pixels& p) {
    if (p.width <= 0 || p.height <= 0 || p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4)
        throw RenderError(reason(file, "no pixels"));
    Encoding out;
    if (!encode(p, out)) throw RenderError(reason(file, out.error));
    write_beside(file, out.bytes);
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
