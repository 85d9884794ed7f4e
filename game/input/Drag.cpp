/*
 * Lets a held piece follow the pointer and sends it back on release, switching hint hands on the
 * way. The press must come first: it stores the grab offset in the component and the start
 * position in GameManager::is_old_position, which all pieces share, and the later handlers use
 * both. The hands are data: switch_hands picks the table row whose marker equals GameManager::i,
 * and run_steps carries out its press or release list in order.
 */
#include "game/input/Drag.hpp"

#include <vector>

#include "engine/engine.hpp"
#include "game/core/GameManager.hpp"

namespace {

// One action of the hint-hand table.
struct HandStep {
    // DebugValue and ShowWhileBelow4 read through value, so their table entries must give one; the
    // other kinds leave it null.
    enum Kind { Debug, DebugValue, Hide, Show, ShowWhileBelow4, PlaySound, StopSound } kind;
    const char* text;                 // debug text, hand name or sound object name
    int GameManager::*value = nullptr;  // appended value, or the counter compared with 4
};

struct HandRow {
    int marker;
    std::vector<HandStep> press;
    std::vector<HandStep> release;
};

// Hint hands by level marker: 9 "damscene", 2 "scene1", 4 "Scene2", 6 "Scene3".
const std::vector<HandRow>& hand_table() {
    using S = HandStep;
    // Markers must differ, because the search stops at the first match.
    static const std::vector<HandRow> rows = {
        {9,
         {{S::Debug, "i m in drag"}, {S::Hide, "hand54"}, {S::Hide, "hand55"}, {S::Hide, "hand56"},
          {S::Show, "hand57"}},
         {{S::DebugValue, "Drag instance", &GameManager::i}, {S::Debug, "i m in drag2"},
          {S::ShowWhileBelow4, "hand56", &GameManager::countone},
          {S::ShowWhileBelow4, "hand54", &GameManager::counttwo},
          {S::ShowWhileBelow4, "hand55", &GameManager::countthree}, {S::Hide, "hand57"}}},
        {2,
         {{S::Debug, "i m in drag count obj1 down"}, {S::Hide, "hand-1 (2)"}, {S::Hide, "hand-1 (3)"}},
         {{S::Show, "hand-1 (2)"}, {S::DebugValue, "i m in drag count", &GameManager::counttool},
          {S::Show, "hand-1 (3)"}}},
        {4,
         {{S::DebugValue, "i m in drag count obj2 down", &GameManager::i}, {S::Hide, "hand-2"},
          {S::Hide, "hand-3"}, {S::Hide, "hand-5"}, {S::Hide, "hand-6"}},
         {{S::DebugValue, "i m in drag  obj2 down", &GameManager::counttool3}, {S::Show, "hand-2"},
          {S::Show, "hand-3"}, {S::Show, "hand-5"}, {S::Show, "hand-6"}}},
        {6,
         {{S::PlaySound, "draging (1)"}, {S::Hide, "hands34"}, {S::Hide, "hands35"}, {S::Hide, "hands36"},
          {S::Hide, "hands37"}},
         {{S::StopSound, "draging (1)"}, {S::Show, "hands34"}, {S::Show, "hands35"}, {S::Show, "hands36"},
          {S::Show, "hands37"}}},
    };
    return rows;
}

void run_steps(const Drag& drag, const std::vector<HandStep>& steps) {
    GameManager& gm = GameManager::Instance();
    for (const HandStep& s : steps) {
        switch (s.kind) {
        case HandStep::Debug: drag.log(s.text); break;
        case HandStep::DebugValue: drag.log(engine::cat(s.text, gm.*s.value)); break;
        // Only the sprite is switched; the object itself stays active. The hand must exist in the
        // scene with a SpriteRenderer, since neither lookup is tested.
        case HandStep::Hide: drag.find(s.text)->get<engine::SpriteRenderer>()->set_enabled(false); break;
        case HandStep::Show: drag.find(s.text)->get<engine::SpriteRenderer>()->set_enabled(true); break;
        case HandStep::ShowWhileBelow4:
            // At 4 or more the hand keeps its present state: with countone at 4, "hand56", hidden
            // by the press, stays hidden after the release.
            if (gm.*s.value < 4) drag.find(s.text)->get<engine::SpriteRenderer>()->set_enabled(true);
            break;
        case HandStep::PlaySound: drag.find(s.text)->get<engine::AudioSource>()->play(); break;
        case HandStep::StopSound: drag.find(s.text)->get<engine::AudioSource>()->stop(); break;
        }
    }
}

// Switches the hands of the current level marker; other markers do nothing.
void switch_hands(const Drag& drag, bool press) {
    // Read anew at each press and release. If i changes while a piece is held, the release runs
    // another marker's row, or none.
    int marker = GameManager::Instance().i;
    for (const HandRow& row : hand_table()) {
        if (row.marker == marker) {
            run_steps(drag, press ? row.press : row.release);
            return;
        }
    }
}

}  // namespace

void Drag::describe(engine::ScriptClass<Drag>& c) {
    c.requires_component<engine::BoxCollider>();
}

// Press and drag both convert through here at the same depth, so their results can be subtracted.
engine::Vec3 Drag::pointer_world() const {
    return engine().screen_to_world(engine().pointer(), screenPoint.z);
}

// Positions come first, hands last: a scene without a row's hands still drags correctly.
void Drag::on_pointer_down() {
    // Keeps the grabbed spot under the pointer. With the piece at x 5 and the pointer at 4.6 the
    // offset is 0.4, so a pointer at 7 puts the piece at 7.4; without it the piece's origin would
    // jump to the pointer.
    offset = object().position() - pointer_world();
    engine().set_cursor_visible(true);
    if (!ActionDownEvent.empty()) ActionDownEvent.raise();
    // Taken after the down callbacks, so a piece that one of them moves returns to its new place.
    GameManager::Instance().is_old_position = object().position();
    switch_hands(*this, true);
}

void Drag::on_pointer_drag() {
    object().set_position(pointer_world() + offset);
    if (!ActionMoveEvent.empty()) ActionMoveEvent.raise();
}

void Drag::on_pointer_up() {
    engine().set_cursor_visible(true);
    // Raised before the piece goes back, so callbacks still see it where it was dropped, and one
    // that changes is_old_position changes where it lands.
    if (!ActionUpEvent.empty()) ActionUpEvent.raise();
    object().set_position(GameManager::Instance().is_old_position);
    switch_hands(*this, false);
}
