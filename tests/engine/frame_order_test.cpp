// The order of one frame: scene switch and wake-ups, starts, trigger contacts,
// pointer input and UI, updates, delayed calls, routine steps, tween and ad phases.
#include "test_support.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Phase of a trace entry by its event ("N1.awake" -> 1).
int phase_of(const std::string& text) {
    if (text == "tween") return 8;
    if (text == "ads") return 9;
    auto dot = text.find('.');
    std::string ev = text.substr(dot + 1);
    ev = ev.substr(0, ev.find(':'));
    static const std::map<std::string, int> phases{
        {"awake", 1}, {"start", 2}, {"contact", 3}, {"down", 4},  {"drag", 4},  {"up", 4},
        {"clicked", 4}, {"update", 5}, {"ping", 6}, {"step1", 7}};
    auto it = phases.find(ev);
    return it == phases.end() ? -1 : it->second;
}

class FrameOrder : public EngineTest {};

TEST_F(FrameOrder, LoadFrameWakesAllInFileOrderThenStartsThenUpdates) {
    e().service<PhaseRecorder>();
    load("order_start");
    auto t = texts();
    ASSERT_GE(t.size(), 12u) << ::testing::PrintToString(t);
    std::vector<std::string> first(t.begin(), t.begin() + 10);
    EXPECT_THAT(first, ElementsAre("A.awake", "A#2.awake", "A1.awake", "B.awake", "D.awake",  //
                                   "A.start", "A#2.start", "A1.start", "B.start", "D.start"));
    std::vector<std::string> rest(t.begin() + 10, t.end());
    EXPECT_THAT(rest, ElementsAre(::testing::_, ::testing::_, ::testing::_, ::testing::_, ::testing::_, "tween",
                                  "ads"));
    std::vector<std::string> updates(rest.begin(), rest.begin() + std::min<size_t>(5, rest.size()));
    EXPECT_THAT(updates, UnorderedElementsAre("A.update", "A#2.update", "A1.update", "B.update", "D.update"));
}

TEST_F(FrameOrder, InactiveAtLoadWakesAndStartsOnFirstActivationOnly) {
    load("order_start");
    steps(2);
    EXPECT_EQ(count_of("C.awake"), 0u);
    EXPECT_EQ(count_of("C.update"), 0u);
    EXPECT_EQ(count_of("C1.awake"), 0u);

    auto c = e().find_any("C");
    ASSERT_TRUE(c);
    c->set_active(true);
    e().step();
    EXPECT_EQ(count_of("C.awake"), 1u);
    EXPECT_EQ(count_of("C1.awake"), 1u);
    EXPECT_EQ(count_of("C.start"), 1u);
    EXPECT_EQ(count_of("C1.start"), 1u);
    EXPECT_LT(index_of("C.awake"), index_of("C.start"));
    EXPECT_LT(index_of("C.start"), index_of("C.update"));

    c->set_active(false);
    e().step();
    c->set_active(true);
    e().step();
    EXPECT_EQ(count_of("C.awake"), 1u);
    EXPECT_EQ(count_of("C.start"), 1u);
    EXPECT_EQ(count_of("C1.awake"), 1u);
}

// Every phase gets work for the same frame: a scene switch (with kept-alive objects
// carrying the rest over), an overlap that begins, a press, a UI click, a due delayed
// call, a routine resuming after one frame.
TEST_F(FrameOrder, OneFrameRunsEveryPhaseInOrder) {
    e().service<PhaseRecorder>();
    load("order_keep");
    for (const char* n : {"Zone", "Piece", "Canvas", "EventSystem"}) e().keep_alive(*e().find(n));

    auto piece = e().find("Piece");
    piece->set_position({0, 0, 0});
    e().pointer_press(px(0, 0));
    e().ui_click(e().find("btn"));
    auto& zone = probe("Zone");
    zone.invoke("ping", 0.01f);
    zone.start_routine(zone.steps({-1.0f}));
    e().load_scene("order_next");
    trace().clear();

    e().step();
    EXPECT_EQ(e().scene_name(), "order_next");
    EXPECT_TRUE(e().log().contains("scene", "order_next"));

    std::vector<std::string> seen;
    for (auto& t : texts())
        if (t.find(".drag") == std::string::npos) seen.push_back(t);
    EXPECT_THAT(seen, UnorderedElementsAre("N1.awake", "N2.awake", "N1.start", "N2.start", "Zone.contact:Piece",
                                           "Piece.contact:Zone", "Piece.down", "Piece.clicked", "Zone.update",
                                           "Piece.update", "N1.update", "N2.update", "Zone.ping", "Zone.step1",
                                           "tween", "ads"));
    int last = 0;
    for (auto& t : texts()) {
        int p = phase_of(t);
        EXPECT_GE(p, last) << t << " runs after a later phase; trace: " << ::testing::PrintToString(texts());
        last = std::max(last, p);
    }
    EXPECT_LT(index_of("N1.awake"), index_of("N2.awake"));
    EXPECT_LT(index_of("N1.start"), index_of("N2.start"));
    EXPECT_LT(index_of("Piece.down"), index_of("Piece.clicked"));  // input ops in the order they came
}

// A woken component that could not start waits, frames on end, until one change lets it; it then starts in the
// next frame, once.
TEST_F(FrameOrder, AWaitingComponentStartsInTheFrameAfterTheChangeThatLetsIt) {
    struct Case {
        const char* what;
        std::function<void(engine::SceneObject& obj, Probe& p, engine::SceneObject& off)> hold, release;
    };
    const std::vector<Case> cases = {
        {"disabled, then enabled", [](auto&, Probe& p, auto&) { p.set_enabled(false); },
         [](auto&, Probe& p, auto&) { p.set_enabled(true); }},
        {"switched off, then on", [](engine::SceneObject& o, auto&, auto&) { o.set_active(false); },
         [](engine::SceneObject& o, auto&, auto&) { o.set_active(true); }},
        {"moved under an inactive object, then out",
         [](engine::SceneObject& o, auto&, engine::SceneObject& off) { o.set_parent(off.self()); },
         [](engine::SceneObject& o, auto&, auto&) { o.set_parent({}); }},
        {"its parent switched off, then on",
         [](engine::SceneObject& o, auto&, auto&) { o.parent_ptr()->set_active(false); },
         [](engine::SceneObject& o, auto&, auto&) { o.parent_ptr()->set_active(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        e().step();
        auto holder = e().create_object("Holder");
        auto off = e().create_object("Off");
        off->set_active(false);
        auto obj = e().create_object("W", holder);
        auto& p = obj->add<Probe>();  // woken at once: the object is live and active
        c.hold(*obj, p, *off);
        steps(5);
        EXPECT_EQ(count_of("W.awake"), 1u);
        EXPECT_EQ(count_of("W.start"), 0u);
        c.release(*obj, p, *off);
        e().step();
        EXPECT_EQ(count_of("W.start"), 1u);
        steps(3);
        EXPECT_EQ(count_of("W.start"), 1u);
    }
}

}  // namespace
}  // namespace enginetest
