#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    // Preferences written by tests go to a scratch folder, never the user's data directory.
    // One folder per test process: ctest runs them side by side.
    auto dir = std::filesystem::temp_directory_path() / ("buildsite-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("BUILDSITE_DATA_DIR", dir.c_str(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
