// The game state: one object for the process, set back in place, and the
// runner's view of it.
#include <gtest/gtest.h>

#include "menus_support.hpp"

using namespace menus_test;

namespace {

// Checks the list of named state fields against the variables behind it: their order, their
// binding, the text they print and the text they accept. The tests look a field up by name, write
// through its setter or straight into the variable, and read the result on the other side. That
// state outlives a test, so the fixture resets it before and after each one.
const std::vector<std::string> kFieldOrder = {
    "b_load_scen", "countnum",   "counttool3", "counttool4", "i",          "counttool2", "counttool",
    "countwheel",  "countone",   "counttwo",   "countthree", "woodcount",  "rodcount",   "count2",
    "countvar",    "count",      "check",      "i_is_getInt", "b_tab_1",   "b_tab_2",    "b_tab_3",
    "b_tab_4",     "b_tab_5",    "b_gift_p_1", "b_gift_p_2", "b_gift_p_3", "b_gift_p_4", "b_gift_p_5",
    "b_gift_p_6",  "b_gift_p_7", "b_gift_p_8", "b_gift_p_9", "is_old_position", "b_is_tf", "f_is_scaling",
    "SceneNumber", "loadNumber"};

// Returns a reference into the list that state_fields() hands out, so that list must outlive the
// call. An unknown name throws with the name in the message.
const game::StateField& field(const std::string& name) {
    for (auto& f : game::state_fields())
        if (f.name == name) return f;
    throw std::runtime_error("no state field " + name);
}

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override { reset_statics(); }
    void TearDown() override { reset_statics(); }
};

TEST_F(GameStateTest, OneObjectThatResetSetsBackInPlace) {
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(&GameManager::Instance(), &gm);
    // Numbers and flags both print "0" when cleared; the position is the one field with three
    // components, hence its own text.
    for (auto& f : game::state_fields()) EXPECT_EQ(f.get(), f.name == "is_old_position" ? "0,0,0" : "0") << f.name;

    gm.i = 9;
    gm.count = 14;
    gm.b_gift_p_9 = true;
    gm.is_old_position = {1, 2, 3};
    gm.f_is_scaling = 2.5f;
    gm.reset();
    EXPECT_EQ(&GameManager::Instance(), &gm);
    for (auto& f : game::state_fields()) EXPECT_EQ(f.get(), f.name == "is_old_position" ? "0,0,0" : "0") << f.name;
}

TEST_F(GameStateTest, StateFieldsListEveryFieldInDeclarationOrder) {
    std::vector<std::string> names;
    for (auto& f : game::state_fields()) names.push_back(f.name);
    EXPECT_EQ(names, kFieldOrder);
}

// Each field reads and writes the variable of its name.
TEST_F(GameStateTest, EachFieldIsBoundToItsOwnVariable) {
    GameManager& gm = GameManager::Instance();
    // The checks hold gm by reference across several resets, which works because a reset keeps the
    // object at its address.
    const std::pair<const char*, std::function<bool()>> rows[] = {
        {"counttool3", [&] { return gm.counttool3 == 5; }}, {"counttool4", [&] { return gm.counttool4 == 5; }},
        {"i", [&] { return gm.i == 5; }},                   {"counttool2", [&] { return gm.counttool2 == 5; }},
        {"counttool", [&] { return gm.counttool == 5; }},   {"countwheel", [&] { return gm.countwheel == 5; }},
        {"countone", [&] { return gm.countone == 5; }},     {"counttwo", [&] { return gm.counttwo == 5; }},
        {"countthree", [&] { return gm.countthree == 5; }}, {"woodcount", [&] { return gm.woodcount == 5; }},
        {"rodcount", [&] { return gm.rodcount == 5; }},     {"count2", [&] { return gm.count2 == 5; }},
        {"countvar", [&] { return gm.countvar == 5; }},     {"count", [&] { return gm.count == 5; }},
        {"SceneNumber", [] { return LoadingScene::SceneNumber == 5; }},
        {"loadNumber", [] { return LoadingScene::loadNumber == 5; }},
    };
    for (auto& [name, holds] : rows) {
        // Every row starts from zeros, or the count of changed fields below would include those
        // set by earlier rows.
        reset_statics();
        ASSERT_TRUE(field(name).set("5")) << name;
        EXPECT_TRUE(holds()) << name;
        EXPECT_EQ(field(name).get(), "5") << name;
        size_t changed = 0;
        // Each comparison adds 0 or 1, so the sum is the number of fields not at their default. A
        // total of 1 shows that the write reached no other field.
        for (auto& f : game::state_fields()) changed += f.get() != (f.name == "is_old_position" ? "0,0,0" : "0");
        EXPECT_EQ(changed, 1u) << name;
    }
    ASSERT_TRUE(field("b_tab_3").set("1"));
    EXPECT_TRUE(gm.b_tab_3);
    EXPECT_EQ(field("b_tab_3").get(), "1");
}

TEST_F(GameStateTest, ValuesAreWrittenAsTheRunnerPrintsThem) {
    GameManager& gm = GameManager::Instance();
    gm.is_old_position = {9.44f, -0.72f, 0};
    // Floats print with up to nine significant digits, enough to restore the exact value: 9.44f
    // appears as 9.43999958, while a whole zero stays "0".
    EXPECT_EQ(field("is_old_position").get(), "9.43999958,-0.720000029,0");
    gm.i = -3;
    EXPECT_EQ(field("i").get(), "-3");
    gm.check = true;
    EXPECT_EQ(field("check").get(), "1");
    gm.f_is_scaling = 0.1f;
    EXPECT_EQ(field("f_is_scaling").get(), "0.100000001");
}

TEST_F(GameStateTest, SettersTakeTheirFormAndRefuseOtherText) {
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(field("is_old_position").set("1.5,-2,3e2"));
    EXPECT_EQ(gm.is_old_position, (engine::Vec3{1.5f, -2, 300}));
    ASSERT_TRUE(field("SceneNumber").set("-1"));
    EXPECT_EQ(LoadingScene::SceneNumber, -1);
    ASSERT_TRUE(field("f_is_scaling").set("0.25"));
    EXPECT_EQ(gm.f_is_scaling, 0.25f);

    // Covers empty text, trailing characters, a fraction for an integer, a value above the 32-bit
    // maximum of 2147483647, flags other than 0 or 1, wrong component counts and a leading space.
    const std::pair<const char*, const char*> bad[] = {
        {"i", ""},          {"i", "2x"},          {"i", "1.5"},   {"i", "99999999999"}, {"check", "2"},
        {"check", "yes"},   {"is_old_position", "1,2"}, {"is_old_position", "1,2,3,4"}, {"is_old_position", "a,b,c"},
        {"f_is_scaling", "x"}, {"SceneNumber", " 1"},
    };
    for (auto [name, text] : bad) {
        // A refused text must leave the old value whole. For example "1,2" may not overwrite the
        // first two components of 1.5,-2,300.
        const std::string before = field(name).get();
        EXPECT_FALSE(field(name).set(text)) << name << " <- \"" << text << "\"";
        EXPECT_EQ(field(name).get(), before) << name;
    }
}

}  // namespace
