// Hostile scene and prefab files: numbers that do not fit, deep nesting, fan-out
// through prefabs and files that are not regular files. Each is refused with the
// file and the place, at launch and during play, and the current scene goes on.
#include "test_support.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/json_text.hpp"
#include "engine/regular_file.hpp"
#include "engine/scene_file.hpp"

namespace enginetest {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

class SceneLimits : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = scratch_dir("limits");
        fs::create_directories(dir_ / "prefabs");
        write("good", R"({ "objects": [ { "name": "G", "components": [ { "type": "Probe" } ] } ] })");
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir_);
    }
    engine::Engine& eng() {
        if (!engine_) {
            engine::EngineConfig cfg;
            cfg.scene_dir = dir_;
            cfg.data_dir = dir_ / "data";
            engine_ = std::make_unique<engine::Engine>(cfg);
            register_test_classes(engine_->registry());
        }
        return *engine_;
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / (name + ".json"), std::ios::binary) << text;
    }
    void write_prefab(const std::string& name, const std::string& text) { write("prefabs/" + name, text); }
    // Loads `name` at launch; returns the loader's message (empty when it loaded).
    std::string launch(const std::string& name) {
        restart();
        eng().load_scene(name);
        eng().step();
        return eng().broken_scene_error();
    }
    // Loads `name` during play of the good scene; the good scene must stay.
    std::string during_play(const std::string& name) {
        restart();
        eng().load_scene("good");
        eng().step();
        eng().load_scene(name);
        eng().step();
        EXPECT_EQ(eng().scene_name(), "good");
        EXPECT_TRUE(eng().find("G"));
        return eng().broken_scene_error();
    }
    // `levels` objects, each the only child of the one before, the innermost `inner`.
    static std::string chain(int levels, const std::string& inner = R"({ "name": "leaf" })") {
        std::string s;
        for (int i = 0; i < levels - 1; ++i) s += R"({ "name": "n", "children": [ )";
        s += inner;
        for (int i = 0; i < levels - 1; ++i) s += " ] }";
        return s;
    }
    fs::path dir_;
};

TEST_F(SceneLimits, NumbersThatDoNotFitTheirFieldAreRefusedWithTheirPlace) {
    write_prefab("bag", R"({ "name": "bag", "components": [ { "type": "FieldBag" } ] })");
    struct Row {
        const char* what;
        std::string object;  // the second object of the scene
        std::vector<std::string> words;
    };
    const Row rows[] = {
        {"beyond a double", R"({ "name": "x", "position": [1e400, 0, 0] })", {":1:", "1e400"}},
        {"beyond a float", R"({ "name": "x", "position": [0, 1e39, 0] })", {"objects/1", "1e+39", "float"}},
        {"float field", R"({ "name": "x", "components": [ { "type": "FieldBag", "f": -1e39 } ] })",
         {"objects/1", "/f", "float"}},
        {"vector field", R"({ "name": "x", "components": [ { "type": "FieldBag", "v3": [0, 0, 3.5e38] } ] })",
         {"objects/1", "/v3", "float"}},
        {"int field", R"({ "name": "x", "components": [ { "type": "FieldBag", "i": 4294967296 } ] })",
         {"objects/1", "/i", "4294967296"}},
        {"negative int", R"({ "name": "x", "components": [ { "type": "FieldBag", "i": -2147483649 } ] })",
         {"objects/1", "/i", "-2147483649"}},
        {"prefab override", R"({ "prefab": "bag", "overrides": { "FieldBag": { "i": 2147483648 } } })",
         {"objects/1", "prefab bag", "/i", "2147483648"}},
        {"prefab override beyond a double", R"({ "prefab": "bag", "overrides": { "FieldBag": { "f": -1e400 } } })",
         {":1:", "1e400"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        write("bad", std::string(R"({ "objects": [ { "name": "early", "components": [ { "type": "Probe" } ] }, )") +
                         r.object + " ] }");
        for (const std::string& msg : {launch("bad"), during_play("bad")}) {
            EXPECT_THAT(msg, HasSubstr("bad.json"));
            for (auto& w : r.words) EXPECT_THAT(msg, HasSubstr(w));
            EXPECT_FALSE(eng().find_any("early"));
            EXPECT_EQ(count_of("early.awake"), 0u);
        }
    }
    // The edges of each type still load.
    write("edges", R"({ "objects": [ { "name": "x", "position": [3.4e38, -3.4e38, 1e-50],
        "components": [ { "type": "FieldBag", "i": -2147483648, "f": 3.4028234e38 },
                        { "type": "FieldBag", "i": 2147483647 } ] } ] })");
    EXPECT_EQ(launch("edges"), "");
    auto x = eng().find("x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->local_position().x, 3.4e38f);
    EXPECT_EQ(x->local_position().z, 0.0f);
    EXPECT_EQ(x->get<FieldBag>()->i, -2147483648);
}

TEST_F(SceneLimits, AnInstantiatedPrefabWithABadNumberIsAnErrorNotACrash) {
    write_prefab("bad", R"({ "name": "b", "components": [ { "type": "FieldBag", "i": 99999999999 } ] })");
    write("holder", R"({ "objects": [ { "name": "h", "components": [ { "type": "FieldBag", "tmpl": "bad" } ] } ] })");
    ASSERT_EQ(launch("holder"), "");
    auto& tmpl = eng().find("h")->get<FieldBag>()->tmpl;
    EXPECT_THROW(eng().instantiate(tmpl), engine::Missing);
    EXPECT_FALSE(eng().find_any("b"));
}

TEST_F(SceneLimits, NestingIsLimitedThroughPrefabsToo) {
    const int max = engine::SceneBuilder::kMaxDepth;
    write("at_limit", R"({ "objects": [ )" + chain(max) + " ] }");
    EXPECT_EQ(launch("at_limit"), "");
    EXPECT_TRUE(eng().find("leaf"));

    write("over", R"({ "objects": [ )" + chain(max + 1) + " ] }");
    EXPECT_THAT(during_play("over"), HasSubstr("nested deeper than 256"));
    EXPECT_THAT(eng().broken_scene_error(), HasSubstr("over.json"));

    // Half of the levels in the scene, the rest in a prefab: counted together.
    write_prefab("half", chain(max / 2 + 2));  // its root is the innermost scene level
    write("through", R"({ "objects": [ )" + chain(max / 2, R"({ "prefab": "half" })") + " ] }");
    std::string msg = launch("through");
    EXPECT_THAT(msg, HasSubstr("nested deeper than 256"));
    EXPECT_THAT(msg, HasSubstr("(prefab half)"));

    // Far too deep for the C++ stack or for memory if each level were built.
    write("huge", R"({ "objects": [ )" + chain(10000) + " ] }");
    msg = launch("huge");
    EXPECT_THAT(msg, HasSubstr("huge.json:1:"));
    EXPECT_THAT(msg, HasSubstr("nested deeper than"));

    // A deep array under an unknown key of a prefab is refused before anything copies it.
    write_prefab("deep_key", R"({ "name": "p", "junk": )" + std::string(200000, '[') + std::string(200000, ']') + " }");
    write("uses_deep", R"({ "objects": [ { "prefab": "deep_key" } ] })");
    msg = launch("uses_deep");
    EXPECT_THAT(msg, HasSubstr("deep_key.json:1:"));
    EXPECT_THAT(msg, HasSubstr("nested deeper than"));
}

TEST_F(SceneLimits, FanOutThroughPrefabsIsLimitedByTheObjectCount) {
    // Eight prefabs, each holding ten uses of the next: ten million objects if nothing stopped it.
    write_prefab("p8", R"({ "name": "p8" })");
    for (int i = 7; i >= 1; --i) {
        std::string kids;
        for (int k = 0; k < 10; ++k) kids += std::string(k ? ", " : "") + R"({ "prefab": "p)" + std::to_string(i + 1) + R"(" })";
        write_prefab("p" + std::to_string(i), R"({ "name": "p)" + std::to_string(i) + R"(", "children": [ )" + kids + " ] }");
    }
    write("fan", R"({ "objects": [ { "prefab": "p1" } ] })");
    std::string msg = during_play("fan");
    EXPECT_THAT(msg, HasSubstr("fan.json"));
    EXPECT_THAT(msg, HasSubstr("more than 100000 objects"));
    EXPECT_THAT(msg, HasSubstr("(prefab p"));

    // A wide scene within the limit loads.
    std::string objs;
    for (int i = 0; i < 1000; ++i) objs += std::string(i ? ", " : "") + R"({ "prefab": "p7" })";
    write("wide", R"({ "objects": [ )" + objs + " ] }");
    EXPECT_EQ(launch("wide"), "");
}

TEST_F(SceneLimits, PrefabUsesLayerTheirKeysAndOverrides) {
    write_prefab("base", R"({ "name": "base", "position": [1, 1, 1],
        "components": [ { "type": "FieldBag", "i": 1, "s": "base", "f": 1 }, { "type": "FieldBag", "i": 9 } ] })");
    write_prefab("mid", R"({ "prefab": "base", "name": "mid", "overrides": { "FieldBag": { "i": 2, "s": "mid" } } })");
    write("layers", R"({ "objects": [ { "prefab": "mid", "id": "top", "position": [3, 0, 0],
        "overrides": { "FieldBag": { "i": 3 } } },
        { "name": "ref", "components": [ { "type": "FieldBag", "obj": "top" } ] } ] })");
    ASSERT_EQ(launch("layers"), "");
    auto o = eng().find("mid");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->local_position().x, 3.0f);
    std::vector<FieldBag*> bags;
    for (auto& c : o->components())
        if (auto* b = dynamic_cast<FieldBag*>(c.get())) bags.push_back(b);
    ASSERT_EQ(bags.size(), 2u);
    EXPECT_EQ(bags[0]->i, 3);  // the outermost use wins
    EXPECT_EQ(bags[0]->s, "mid");
    EXPECT_EQ(bags[0]->f, 1.0f);
    EXPECT_EQ(bags[1]->i, 9);  // only the first component of the type takes overrides
    EXPECT_TRUE(eng().find("ref")->get<FieldBag>()->obj == o);
}

TEST_F(SceneLimits, OnlyRegularFilesOfBoundedSizeAreRead) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero.json");
    ASSERT_EQ(::mkfifo((dir_ / "prefabs/pfifo.json").c_str(), 0600), 0);
    write("uses_fifo", R"({ "objects": [ { "prefab": "pfifo" } ] })");
    {
        // Sparse, so it costs no disk.
        int fd = ::open((dir_ / "big.json").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(engine::kMaxContentFileBytes + 1)), 0);
        ::close(fd);
    }
    struct Row {
        const char* scene;
        std::vector<std::string> words;
    };
    const Row rows[] = {
        {"fifo", {"fifo.json", "not a regular file"}},
        {"zero", {"zero.json", "not a regular file"}},
        {"uses_fifo", {"pfifo.json", "not a regular file", "objects/0"}},
        {"big", {"big.json", "larger than"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        std::string msg = during_play(r.scene);
        for (auto& w : r.words) EXPECT_THAT(msg, HasSubstr(w));
    }
}

// Memory for a file stays within a bound of its size: a text of many tiny values is refused before it is
// built, and only small files are kept parsed, so much in all.
TEST_F(SceneLimits, MemoryForAFileIsBounded) {
    // Four values (the document, two lists and the second member), then one more with each comma.
    std::string many = R"({ "objects": [ ], "x": [ "")";
    for (size_t i = 4; i <= engine::kMaxJsonValues; ++i) many += ",\"\"";
    write("many", many + "] }");
    EXPECT_THAT(launch("many"), HasSubstr("many.json:1:"));
    EXPECT_THAT(launch("many"), HasSubstr("more than 2000000 values"));
    // As many as the bound are parsed (and the scene is then refused for its own fault).
    write("fewer", many.substr(0, many.size() - 3) + "] }");
    EXPECT_THAT(launch("fewer"), HasSubstr("fewer.json: /x: unknown key"));

    // A scene of about `bytes` bytes: one object with a long name.
    auto sized = [](size_t bytes) {
        return R"({ "objects": [ { "name": ")" + std::string(bytes, 'n') + R"(" } ] })";
    };
    write("large", sized(engine::Engine::kMaxCachedFileBytes + 1));
    for (int i = 0; i < 12; ++i) write("part" + std::to_string(i), sized(engine::Engine::kMaxCachedFileBytes - 100));
    restart();
    auto cached = [&] {
        std::vector<std::string> names;
        uintmax_t total = 0;
        for (auto& [file, parsed] : eng().parsed_files()) {
            names.push_back(fs::path(file).stem().string());
            total += parsed.size;
        }
        EXPECT_LE(total, engine::Engine::kMaxCachedBytes);
        return names;
    };
    eng().load_scene("good");
    eng().step();
    eng().load_scene("large");
    eng().step();
    ASSERT_EQ(eng().scene_name(), "large");
    EXPECT_EQ(cached(), std::vector<std::string>{"good"});
    for (int i = 0; i < 12; ++i) {
        eng().load_scene("part" + std::to_string(i));
        eng().step();
        ASSERT_EQ(eng().scene_name(), "part" + std::to_string(i));
        auto names = cached();
        EXPECT_NE(std::find(names.begin(), names.end(), "part" + std::to_string(i)), names.end());
    }
}

}  // namespace
}  // namespace enginetest
