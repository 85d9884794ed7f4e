// Preferences, the log, value formatting and the small platform services.
#include "test_support.hpp"

#include <climits>
#include <fstream>

namespace enginetest {
namespace {

using ::testing::ElementsAre;

void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class PrefsTest : public EngineTest {};

TEST_F(PrefsTest, ValuesPersistInTheDataDirectory) {
    auto dir = scratch_dir("prefs");
    engine::EngineConfig cfg;
    cfg.scene_dir = fixture_dir();
    cfg.data_dir = dir;
    {
        engine::Engine first(cfg);
        EXPECT_EQ(first.prefs().file().parent_path(), dir);
        EXPECT_FALSE(first.prefs().has_key("load"));
        first.prefs().set_int("load", 0);
        first.prefs().set_int("load", 1);
        first.prefs().set_int("neg", -3);
        EXPECT_EQ(first.prefs().get_int("load"), 1);
    }
    engine::Engine second(cfg);
    EXPECT_TRUE(second.prefs().has_key("load"));
    EXPECT_EQ(second.prefs().get_int("load"), 1);
    EXPECT_EQ(second.prefs().get_int("neg"), -3);
    EXPECT_EQ(second.prefs().get_int("absent", 7), 7);
    EXPECT_FALSE(second.prefs().has_key("absent"));
    EXPECT_EQ(second.log().count("error"), 0u);
    std::filesystem::remove_all(dir);
}

TEST_F(PrefsTest, CorruptFileGivesAnErrorAndTheGameGoesOn) {
    for (const char* content : {"{not json", "[1, 2]"}) {
        SCOPED_TRACE(content);
        auto dir = scratch_dir("corrupt");
        auto file = dir / "prefs.json";
        write_file(file, content);
        engine::Log log;
        engine::Prefs prefs(log, file);
        EXPECT_EQ(log.count("error"), 1u);
        EXPECT_EQ(prefs.get_int("load", 5), 5);
        prefs.set_int("load", 2);
        EXPECT_EQ(prefs.get_int("load", 5), 2);
        engine::Prefs again(log, file);  // the new value was written over the broken file
        EXPECT_EQ(again.get_int("load", 5), 2);
        std::filesystem::remove_all(dir);
    }
}

TEST_F(PrefsTest, UnwritableFileGivesAnErrorAndKeepsTheValue) {
    auto dir = scratch_dir("unwritable");
    auto file = dir / "prefs.json";
    std::filesystem::create_directories(file);  // a directory where the file should be
    engine::Log log;
    engine::Prefs prefs(log, file);
    log.clear();
    prefs.set_int("load", 1);
    EXPECT_GE(log.count("error"), 1u);
    EXPECT_EQ(prefs.get_int("load"), 1);
    std::filesystem::remove_all(dir);
}

TEST(FormatValue, IntegersAppendTheirDecimalDigits) {
    struct Row {
        std::string got, want;
    };
    for (const Row& r : {Row{engine::cat("count i2 ", 4), "count i2 4"},
                         Row{engine::cat("count i1 ", -12), "count i1 -12"},
                         Row{engine::cat("count tool3+1  ", 8), "count tool3+1  8"},
                         Row{engine::cat("i m in truck stop", 1), "i m in truck stop1"},
                         Row{engine::cat(0), "0"},
                         Row{engine::cat(INT_MIN), "-2147483648"},
                         Row{engine::cat(INT_MAX), "2147483647"},
                         Row{engine::cat(-9000000000L), "-9000000000"},
                         Row{engine::cat("a", 1, "b", -2, std::string("c")), "a1b-2c"},
                         Row{engine::cat("i m in loader4 stop "), "i m in loader4 stop "}}) {
        EXPECT_EQ(r.got, r.want);
    }
    EXPECT_EQ(engine::format_value(-7), "-7");
}

class Platform : public EngineTest {};

TEST_F(Platform, LogKeepsTextVerbatimAndFeedsTheSink) {
    std::vector<std::string> seen;
    e().log().set_sink([&](std::string_view kind, std::string_view text) {
        seen.push_back(std::string(kind) + "|" + std::string(text));
    });
    engine::debug_log("i m in  drag  obj2 down3 ");
    e().log().error("boom");
    e().open_url("https://example.org/app?id=1");
    EXPECT_THAT(seen, ElementsAre("log|i m in  drag  obj2 down3 ", "error|boom", "url|https://example.org/app?id=1"));
    EXPECT_TRUE(e().log().contains("log", "i m in  drag  obj2 down3 "));
    EXPECT_EQ(e().log().count("url"), 1u);
}

TEST_F(Platform, RandomRangeExcludesItsMaximum) {
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = e().random_range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(e().random_range(5, 5), 5);
    EXPECT_EQ(e().random_range(5, 2), 5);

    // The same seed gives the same numbers.
    engine::EngineConfig cfg;
    cfg.scene_dir = fixture_dir();
    cfg.data_dir = data_dir_;
    cfg.seed = 42;
    std::vector<int> a, b;
    {
        engine::Engine one(cfg);
        for (int i = 0; i < 20; ++i) a.push_back(one.random_range(0, 1000));
    }
    {
        engine::Engine two(cfg);
        for (int i = 0; i < 20; ++i) b.push_back(two.random_range(0, 1000));
    }
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace enginetest
