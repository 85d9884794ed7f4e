// Finishers of the truck levels: from whatever the random part left, load what is still to load at each
// stop and drive on, as the hint hands say, until the level hands over to the loading scene.
#include <string>
#include <vector>

#include "finger_play.hpp"

namespace {

using finger_play::Finger;

struct Stop {
    float x;  // the truck's local x at rest there
    std::vector<std::string> items;
    std::string hand;  // the hand over the items
};

struct Truck {
    std::vector<Stop> stops;
    std::vector<std::string> forward_hands;  // the hands over the forward button, one per stage
};

bool on_board(Finger& f, const std::string& item) {
    auto o = f.obj(item);
    auto truck = f.obj("cenet");
    return o && truck && o->parent() == truck;
}

bool all_on_board(Finger& f, const Stop& stop) {
    for (auto& item : stop.items)
        if (!on_board(f, item)) return false;
    return true;
}

// Waits a little for a hand to show, as a child waits for the hint.
bool hint(Finger& f, const std::vector<std::string>& hands) {
    return f.until(
        [&] {
            for (auto& h : hands)
                if (f.shown(h)) return true;
            return false;
        },
        3);
}

void forward(Finger& f, const Truck& t) {
    if (!hint(f, t.forward_hands)) f.fault("no hand over the forward button before a press");
    if (!f.press("forward")) f.fault("the forward button cannot be pressed");
}

void load(Finger& f, const Stop& stop) {
    if (!hint(f, {stop.hand})) f.fault("no \"" + stop.hand + "\" at the stop " + std::to_string(stop.x));
    for (auto& item : stop.items) {
        if (on_board(f, item)) continue;
        if (!f.drag(item, "cenet")) f.fault("\"" + item + "\" cannot be dragged onto the truck");
        if (!on_board(f, item)) f.fault("\"" + item + "\" was not taken on board");
    }
}

void finish(Finger& f, const Truck& t) {
    for (size_t round = 0; round < 3 * t.stops.size() + 3 && f.in_level() && f.faults().empty(); ++round) {
        // A child waits for the truck and the view to come to rest.
        f.settle("cenet");
        f.settle("Main Camera");
        if (!f.in_level()) return;
        const Stop* next = nullptr;
        for (const Stop& s : t.stops)
            if (!all_on_board(f, s)) {
                next = &s;
                break;
            }
        if (!next) {
            forward(f, t);
            f.until([&] { return !f.in_level(); }, 15);
        } else if (f.obj("cenet")->local_position().x == next->x) {
            load(f, *next);
        } else {
            forward(f, t);
        }
    }
}

const Truck kScene1{{{9.44f, {"1", "2", "3"}, "hand-1 (3)"}, {17.87f, {"4", "5"}, "hand-1 (2)"}}, {"hand-1"}};

const Truck kScene2{{{10.6f, {"cable", "iron-roll", "leve", "Setting-wheel", "p1"}, "hand-2"},
                     {17.83f, {"cement-bag", "cement-bag2"}, "hand-3"},
                     {29.04f, {"logs", "bambo"}, "hand-5"},
                     {37.8f, {"iron"}, "hand-6"}},
                    {"hand-1", "hand-4", "hand-7", "hand-8", "hand-9"}};

const Truck kScene3{{{5.14f, {"p1"}, "hands34"},
                     {13.41f, {"box", "door"}, "hands35"},
                     {18.7f, {"pol"}, "hands36"},
                     {32.92f, {"stone", "stone2"}, "hands37"}},
                    {"hands3", "hands38", "hands31", "hands32", "hands33"}};

// The marker as the chain leaves it for each level (two level instances per truck level raise it).
const finger_play::Level kLevels[] = {
    {.scene = "scene1", .finish = [](Finger& f) { finish(f, kScene1); }, .finished = finger_play::next_scene(2)},
    {.scene = "Scene2",
     .arrival = {{"i", "2"}},
     .finish = [](Finger& f) { finish(f, kScene2); },
     .finished = finger_play::next_scene(3)},
    {.scene = "Scene3",
     .arrival = {{"i", "4"}},
     .finish = [](Finger& f) { finish(f, kScene3); },
     .finished = finger_play::next_scene(4)},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Truck, FingerPlay, ::testing::ValuesIn(kLevels), finger_play::level_name);
