// PNG files: what is written reads back; a path that cannot be written is a clear error.
#include <gtest/gtest.h>

#include <filesystem>

#include "render/error.hpp"
#include "render_support.hpp"

using namespace rendertest;

// Round-trips a drawn scene through a PNG file, then checks how a bad path is reported. The first
// test compares every byte read back with the picture in memory, so the file must keep alpha as
// well as colour.
TEST_F(Scene, PictureWrittenAsPngReadsBack) {
    load("pixels");
    pic.draw(e);
    auto file = std::filesystem::temp_directory_path() / ("buildsite-png-" + std::to_string(getpid()) + ".png");
    pic.save_png(file);
    render::Pixels back = render::read_png(file);
    // Removed before the size checks, because a failed ASSERT leaves the test at once.
    std::filesystem::remove(file);
    ASSERT_EQ(back.width, 960);
    ASSERT_EQ(back.height, 640);
    EXPECT_EQ(back.rgba, pic.pixels().rgba);
}

TEST(Png, UnwritablePathNamesTheFileAndTheReason) {
    // 2 x 2 pixels of 4 bytes make 16, so the data fits the size and only the path can fail.
    render::Pixels p{2, 2, std::vector<uint8_t>(16, 255)};
    try {
        render::write_png("/nonexistent-folder/shot.png", p);
        FAIL() << "no error";
    } catch (const render::RenderError& err) {
        EXPECT_NE(std::string(err.what()).find("/nonexistent-folder/shot.png"), std::string::npos) << err.what();
        EXPECT_NE(std::string(err.what()).find("No such file"), std::string::npos) << err.what();
    }
    EXPECT_THROW(render::read_png("/nonexistent-folder/shot.png"), render::RenderError);
}
