// The soak: the chain walkthrough played again and again in one session of the runner, back to its launch
// scene after each pass, as far as the chain goes. The peak memory of the process after the last pass
// (1,000 by default, BUILDSITE_SOAK_PASSES) stays within 1 MB of the peak after pass 10, and so does the
// heap in use (what the peak alone can hide: a leak that fits in memory the process already had). Memory is measured
// in the optimised build only: the sanitizers keep freed memory aside on purpose.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/runner.hpp"
#include "support/test_env.hpp"

namespace fs = std::filesystem;

namespace {

// Peak resident memory of the process so far, in kB.
long peak_rss_kb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The runner's output, read line by line as it comes and never kept: a pass marker calls `on_pass`, fail
// lines are kept for the message.
class LineWatch : public std::streambuf {
public:
    std::function<void(int pass)> on_pass;
    std::string fails;

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return c;
        if (c != '\n') {
            line_ += static_cast<char>(c);
            return c;
        }
        const std::string marker = "\tprint\tsoak-pass-";
        if (auto p = line_.find(marker); p != std::string::npos) on_pass(std::stoi(line_.substr(p + marker.size())));
        if (line_.find("\tfail\t") != std::string::npos) fails += line_ + "\n";
        line_.clear();
        return c;
    }

private:
    std::string line_;
};

TEST(Soak, ChainPlayedManyTimesKeepsItsPeakMemory) {
    if (test_env::kSanitized) GTEST_SKIP() << "memory is measured in the optimised build";
    const long passes = [] {
        const char* v = std::getenv("BUILDSITE_SOAK_PASSES");
        return v ? std::max(10L, std::strtol(v, nullptr, 10)) : 1000L;
    }();
    const fs::path chain = fs::path(BUILDSITE_SOURCE_DIR) / "scenarios" / "chain.txt";
    std::ifstream in(chain);
    ASSERT_TRUE(in) << chain;
    std::string body((std::istreambuf_iterator<char>(in)), {});

    // The walkthrough's launch options, as the walkthrough test reads them.
    app::RunOptions opt;
    opt.scene_dir = (fs::path(BUILDSITE_SOURCE_DIR) / "scenes").string();
    if (body.rfind("# run:", 0) == 0) {
        std::istringstream options(body.substr(6, body.find('\n') - 6));
        std::string word;
        while (options >> word) {
            // The soak sets its own number of passes.
            ASSERT_TRUE(word == "--scene" || word == "--repeat") << "the soak knows no option " << word;
            std::string value;
            options >> value;
            if (word == "--scene") opt.scene = value;
        }
    }

    fs::path script = fs::temp_directory_path() / ("buildsite-soak-" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream out(script);
        for (long p = 1; p <= passes; ++p) {
            if (p > 1) out << "load " << opt.scene << "\nuntil-scene " << opt.scene << " 10\n";
            out << body << "\nprint soak-pass-" << p << "\n";
        }
    }
    opt.script = script.string();
    opt.seconds = 0;

    long peak_at_10 = -1, peak_at_last = -1, heap_at_10 = -1, heap_at_last = -1, seen = 0;
    LineWatch watch;
    watch.on_pass = [&](int p) {
        seen = p;
        if (p == 10) {
            peak_at_10 = peak_rss_kb();
            heap_at_10 = static_cast<long>(mallinfo2().uordblks);
        }
        if (p == passes) {
            peak_at_last = peak_rss_kb();
            heap_at_last = static_cast<long>(mallinfo2().uordblks);
        }
    };
    std::ostream out(&watch);
    std::ostringstream err;
    int rc = app::run(opt, out, err);
    fs::remove(script);

    ASSERT_EQ(rc, 0) << err.str() << watch.fails;
    ASSERT_EQ(seen, passes);
    std::printf("soak: %ld passes of %s; peak RSS %ld kB after pass 10, %ld kB after pass %ld (%+ld kB); "
                "heap in use %ld kB and %ld kB (%+ld kB)\n",
                passes, chain.filename().c_str(), peak_at_10, peak_at_last, passes, peak_at_last - peak_at_10,
                heap_at_10 / 1024, heap_at_last / 1024, (heap_at_last - heap_at_10) / 1024);
    EXPECT_LE(peak_at_last - peak_at_10, 1024) << "peak memory grew by more than 1 MB";
    EXPECT_LE(heap_at_last - heap_at_10, 1024 * 1024) << "the heap in use grew by more than 1 MB";
}

}  // namespace
