// Preferences, the log, value formatting and the small platform services.
#include "test_support.hpp"

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <csignal>
#include <iostream>
#include <fstream>

namespace enginetest {
namespace {

using ::testing::ElementsAre;

// Tests preferences against real files in scratch directories, then integer formatting, the log
// and random numbers. The preference tests put raw text on disk, open `Prefs` on it, set a value,
// and compare what is in memory with what the file then holds. Broken, shared, unwritable and
// special files each get a directory of their own, which is removed at the end. The formatting
// test needs no engine; the last tests use the fixture's engine or build seeded ones.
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
        // The inner scope destroys the first engine before the second opens the same directory, so
        // the values below can only have come through the file.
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

std::string read_file(const std::filesystem::path& p);
// Counts the direct entries of `dir`, so a leftover temporary file shows up as one too many.
size_t files_in(const std::filesystem::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] auto& f : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// A file it cannot read is moved aside whole before the first write, so that nothing in it is lost; one copy
// is kept, the latest.
TEST_F(PrefsTest, CorruptFileGivesAnErrorAndIsKeptAside) {
    // 200000 nested arrays could exhaust the stack of a recursive parser. The next string nests
    // 1024 arrays inside an object, 1025 levels in all, and must be refused as well.
    const std::string deep = R"({"load":1,"deep":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    const std::string just_too_deep = R"({"load":1,"deep":)" + std::string(1024, '[') + std::string(1024, ']') + "}";
    // The inputs are malformed text, an array instead of an object, numbers beyond the range of a
    // double, a lone surrogate escape, and excessive nesting. Some contain a readable "load":1,
    // yet the default 5 is expected: a file is refused whole, not key by key.
    for (const std::string& content :
         {std::string("{not json"), std::string("[1, 2]"), std::string("{\"load\":1e400}"),
          std::string("{\"load\":1,\"a\":-1e400}"), std::string(R"({"load":1,"a":"\ud800"})"), just_too_deep, deep}) {
        // Cuts the label to 20 characters, as the deepest input is over 400000 long.
        SCOPED_TRACE(content.substr(0, 20));
        auto dir = scratch_dir("corrupt");
        auto file = dir / "prefs.json", aside = dir / "prefs.json.broken";
        // An older copy is already there, so the later comparison shows that it is replaced by the
        // newest broken file.
        write_file(aside, "an older broken file");
        write_file(file, content);
        engine::Log log;
        engine::Prefs prefs(log, file);
        EXPECT_EQ(log.count("error"), 1u);
        EXPECT_EQ(prefs.get_int("load", 5), 5);
        EXPECT_EQ(read_file(file), content);  // nothing is written before a value is set
        prefs.set_int("load", 2);
        EXPECT_EQ(prefs.get_int("load", 5), 2);
        EXPECT_EQ(read_file(aside), content);
        // Exactly the new file and the one set aside; no numbered copies or temporaries.
        EXPECT_EQ(files_in(dir), 2u);
        engine::Prefs again(log, file);  // the new value was written in the broken file's place
        EXPECT_EQ(again.get_int("load", 5), 2);
        std::filesystem::remove_all(dir);
    }
}

// Another program (or a second game) writes the file while the game runs: the game's next write keeps
// what the other wrote and changes only its own key.
TEST_F(PrefsTest, AWriteByAnotherProgramIsNotUndone) {
    auto dir = scratch_dir("shared");
    auto file = dir / "prefs.json";
    engine::Log log;
    engine::Prefs game(log, file);
    game.set_int("load", 1);
    game.set_int("level", 3);
    write_file(file, R"({"load":1,"level":7,"volume":4})");  // the other program
    // The set takes in the file's current content before writing, so the other program's level 7
    // and new key "volume" survive, and level 7 also replaces the 3 held in memory.
    game.set_int("load", 2);
    // Comparing parsed values keeps key order and spacing out of the test.
    EXPECT_EQ(nlohmann::json::parse(read_file(file)), nlohmann::json::parse(R"({"load":2,"level":7,"volume":4})"));
    EXPECT_EQ(game.get_int("level"), 7);
    std::filesystem::remove(file);  // and then removes it
    // With the file gone there is nothing to merge, so the values in memory are written out again,
    // including "volume", which this game never set.
    game.set_int("load", 3);
    EXPECT_EQ(nlohmann::json::parse(read_file(file)), nlohmann::json::parse(R"({"load":3,"level":7,"volume":4})"));
    EXPECT_EQ(log.count("error"), 0u);
    std::filesystem::remove_all(dir);
}

TEST_F(PrefsTest, UnwritableFileGivesAnErrorAndKeepsTheValue) {
    auto dir = scratch_dir("unwritable");
    auto file = dir / "prefs.json";
    std::filesystem::create_directories(file);  // a directory where the file should be
    engine::Log log;
    engine::Prefs prefs(log, file);
    // Opening a directory as the file may already log an error; clearing makes the count below
    // speak for the write alone.
    log.clear();
    prefs.set_int("load", 1);
    EXPECT_GE(log.count("error"), 1u);
    EXPECT_EQ(prefs.get_int("load"), 1);
    std::filesystem::remove_all(dir);
}

// A file that cannot be opened gives an empty string, so callers cannot tell a missing file from
// an empty one.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PrefsTest, KeysAndValuesItCannotReadAreKeptAsTheyAre) {
    auto dir = scratch_dir("keep");
    auto file = dir / "prefs.json";
    // 4294967296 is 2^32 and would wrap to 0 in a 32-bit int; -2147483649 is one below the minimum
    // and would wrap to the maximum. Both must read as absent instead.
    write_file(file, R"({"other":"keep me","volume":7,"load":1,"big":4294967296,"low":-2147483649,)"
                     R"("nested":{"a":[1,2.5]},"f":1.5})");
    {
        engine::Log log;
        engine::Prefs prefs(log, file);
        EXPECT_EQ(prefs.get_int("load"), 1);
        EXPECT_EQ(prefs.get_int("volume"), 7);
        EXPECT_EQ(prefs.get_int("big", -1), -1);  // does not wrap
        EXPECT_EQ(prefs.get_int("low", -1), -1);
        EXPECT_EQ(prefs.get_int("other", -1), -1);
        // `has_key` agrees with `get_int`: a stored value that does not fit an int counts as no
        // key.
        EXPECT_FALSE(prefs.has_key("big"));
        prefs.set_int("load", 0);
        EXPECT_EQ(log.count("error"), 0u);
    }
    // Only "load" may differ from the text written above; the string, the nested object and the
    // out-of-range numbers must come back unchanged.
    auto j = nlohmann::json::parse(read_file(file));
    EXPECT_EQ(j, nlohmann::json::parse(R"({"other":"keep me","volume":7,"load":0,"big":4294967296,)"
                                       R"("low":-2147483649,"nested":{"a":[1,2.5]},"f":1.5})"));
    std::filesystem::remove_all(dir);
}

// A write that fails half way (a full disk) keeps the old file whole and leaves no temporary behind.
TEST_F(PrefsTest, AFailedWriteKeepsTheOldFile) {
    // One way of making writes fail. `undo` runs only after `fill` succeeded, so a `fill` that
    // returns false must leave nothing to restore.
    struct Row {
        const char* what;
        // Makes the next writes in `dir` fail; false when this machine cannot.
        std::function<bool(const std::filesystem::path& dir)> fill;
        std::function<void(const std::filesystem::path& dir)> undo;
    };
    // Read before any row lowers the limit, since `undo` puts this value back for the rest of the
    // process.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const Row rows[] = {
        {"full tmpfs",
         [](const std::filesystem::path& dir) {
             // Mounting needs privileges that the test run may lack; the row is then skipped, not
             // failed.
             if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
             // The preference file goes in before the filler, so that it is complete when space
             // runs out.
             std::ofstream(dir / "prefs.json") << R"({"load":1,"other":"keep me"})" << '\n';
             std::ofstream filler(dir / "filler", std::ios::binary);
             std::string block(4096, 'x');
             // Flushing after each block pushes it to the file system, so the loop stops at the
             // first block that no longer fits.
             while (filler.write(block.data(), block.size()) && filler.flush()) {}
             return true;
         },
         [](const std::filesystem::path& dir) { ::umount(dir.c_str()); }},
        {"file size limit",
         [&](const std::filesystem::path& dir) {
             std::ofstream(dir / "prefs.json") << R"({"load":1,"other":"keep me"})" << '\n';
             // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets
             // the write fail with an error that the code can handle.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             // Lowers the soft limit alone; the hard limit stays, so `undo` may raise it again
             // without privileges. The 29-byte file above fits in 64 bytes.
             small.rlim_cur = 64;
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [&](const std::filesystem::path&) { ::setrlimit(RLIMIT_FSIZE, &saved); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto dir = scratch_dir("full");
        if (!r.fill(dir)) {
            std::cout << "skipped: " << r.what << " is not available here\n";
            std::filesystem::remove_all(dir);
            continue;
        }
        auto file = dir / "prefs.json";
        const std::string before = read_file(file);
        // Taken after `fill`, so the count includes the filler where there is one.
        const size_t files = files_in(dir);
        {
            engine::Log log;
            engine::Prefs prefs(log, file);
            // The key alone is longer than a 4096-byte filler block and far over the 64-byte
            // limit, so the new content cannot fit in either row.
            prefs.set_int(std::string(5000, 'k'), 2);  // more than fits
            EXPECT_EQ(log.count("error"), 1u);
            EXPECT_THAT(log.entries().back().text, ::testing::HasSubstr("could not be written"));
            EXPECT_EQ(prefs.get_int(std::string(5000, 'k')), 2);  // the game goes on with it
        }
        EXPECT_EQ(read_file(file), before);
        EXPECT_EQ(files_in(dir), files);
        // Must come before the removal: the tmpfs has to be unmounted before its directory can go,
        // and the size limit should not outlast its row.
        r.undo(dir);
        std::filesystem::remove_all(dir);
    }
}

TEST_F(PrefsTest, AFileThatIsNotRegularIsRefusedAtOnce) {
    auto dir = scratch_dir("fifo");
    auto file = dir / "prefs.json";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    engine::Log log;
    // Opening a FIFO for reading waits until a writer appears, and none ever does here, so the
    // file type has to be checked without such an open.
    engine::Prefs prefs(log, file);  // must not block
    EXPECT_EQ(log.count("error"), 1u);
    EXPECT_THAT(log.entries().back().text, ::testing::HasSubstr("not a regular file"));
    EXPECT_EQ(prefs.get_int("load", 4), 4);
    std::filesystem::remove_all(dir);
}

TEST(FormatValue, IntegersAppendTheirDecimalDigits) {
    struct Row {
        std::string got, want;
    };
    // Arguments are joined with no separator and strings keep their spaces: "a", 1, "b", -2, "c"
    // give "a1b-2c". The limits of int and a value beyond 32 bits check that no digits or signs
    // are lost.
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
        // The sink receives views, so the test copies both into a string it owns before the call
        // returns.
        seen.push_back(std::string(kind) + "|" + std::string(text));
    });
    engine::debug_log("i m in  drag  obj2 down3 ");
    e().log().error("boom");
    // Opening a link leaves an entry of kind "url" in the log, which reaches the sink like any
    // other.
    e().open_url("https://example.org/app?id=1");
    EXPECT_THAT(seen, ElementsAre("log|i m in  drag  obj2 down3 ", "error|boom", "url|https://example.org/app?id=1"));
    EXPECT_TRUE(e().log().contains("log", "i m in  drag  obj2 down3 "));
    EXPECT_EQ(e().log().count("url"), 1u);
}

TEST_F(Platform, RandomRangeExcludesItsMaximum) {
    std::set<int> seen;
    // With three possible values, the chance that 1000 draws miss one is negligible, so the test
    // may demand that all three appear.
    for (int i = 0; i < 1000; ++i) {
        int v = e().random_range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    // An empty or reversed range returns its first argument instead of failing.
    EXPECT_EQ(e().random_range(5, 5), 5);
    EXPECT_EQ(e().random_range(5, 2), 5);

    // The same seed gives the same numbers.
    engine::EngineConfig cfg;
    cfg.scene_dir = fixture_dir();
    cfg.data_dir = data_dir_;
    cfg.seed = 42;
    std::vector<int> a, b;
    {
        // Each engine draws from a fresh start with seed 42, and the first is gone before the
        // second exists, so equal lists cannot come from shared state in one engine.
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
