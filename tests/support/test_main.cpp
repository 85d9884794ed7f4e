#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    // Preferences written by tests go to a scratch folder, never the user's data directory.
    auto dir = std::filesystem::temp_directory_path() / "buildsite-tests";
    std::filesystem::create_directories(dir);
    setenv("BUILDSITE_DATA_DIR", dir.c_str(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
