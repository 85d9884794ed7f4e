// Finishers of the truck levels: from whatever the random part left, load what is still to load at each
// stop and drive on, as the hint hands say, until the level hands over to the loading scene.
#include <initializer_list>
#include <string>
#include <vector>

#include "finger_play.hpp"

namespace {

using finger_play::Finger;

bool on_board(Finger& f, const std::string& item) {
    auto o = f.obj(item);
    auto truck = f.obj("cenet");
    return o && truck && o->parent() == truck;
}

bool all_on_board(Finger& f, std::initializer_list<const char*> items) {
    for (const char* item : items)
        if (!on_board(f, item)) return false;
    return true;
}

float truck_x(Finger& f) { return f.obj("cenet")->local_position().x; }

// Presses forward once the hand shows it; true when the press went through.
bool forward(Finger& f, const char* hand) {
    if (!f.until([&] { return f.shown(hand); }, 3)) f.fault("no \"" + std::string(hand) + "\" before a forward press");
    if (f.press("forward")) return true;
    f.fault("the forward button cannot be pressed");
    return false;
}

// Drags every item not yet on board onto the truck, once its hand shows.
void load(Finger& f, std::initializer_list<const char*> items, const char* hand) {
    for (const char* item : items) {
        if (on_board(f, item)) continue;
        if (!f.shown(hand)) f.fault("no \"" + std::string(hand) + "\" while \"" + item + "\" is to be loaded");
        if (!f.drag(item, "cenet")) f.fault("\"" + std::string(item) + "\" cannot be dragged onto the truck");
        if (!on_board(f, item)) f.fault("\"" + std::string(item) + "\" was not taken on board");
    }
}

// scene1: items "1" to "3" at the first stop (9.44), "4" and "5" at the second (17.87), then the end.
void finish_scene1(Finger& f) {
    for (int round = 0; round < 8 && f.in_level() && f.faults().empty(); ++round) {
        f.settle("cenet");
        if (!f.in_level()) return;
        if (all_on_board(f, {"4", "5"})) {
            if (forward(f, "hand-1")) f.until([&] { return !f.in_level(); }, 20);
        } else if (truck_x(f) == 17.87f) {
            load(f, {"4", "5"}, "hand-1 (2)");
        } else if (all_on_board(f, {"1", "2", "3"})) {
            forward(f, "hand-1");
        } else if (truck_x(f) == 9.44f) {
            load(f, {"1", "2", "3"}, "hand-1 (3)");
        } else {
            forward(f, "hand-1");
        }
    }
}

const finger_play::Level kLevels[] = {
    {.scene = "scene1", .finish = finish_scene1, .finished = finger_play::next_scene(2)},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Truck, FingerPlay, ::testing::ValuesIn(kLevels), finger_play::level_name);
