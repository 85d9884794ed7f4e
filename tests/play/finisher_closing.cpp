// Finishers of the closing scenes: from whatever the random part left, do what the hint hands show
// until the scene hands over to the loading scene.
#include <string>

#include "finger_play.hpp"

namespace {

using finger_play::Finger;

bool hint(Finger& f, const std::string& hand) {
    return f.until([&] { return f.shown(hand); }, 3);
}

bool active(Finger& f, const std::string& name) { return static_cast<bool>(f.obj(name)); }

// "Scene7": the pipe onto the channel, then both valve buttons once they show.
void finish_scene7(Finger& f) {
    auto pipe = f.obj("Bambo1");
    if (pipe && f.has_drag(*pipe)) {
        if (!hint(f, "hand7")) f.fault("no \"hand7\" over the pipe");
        if (!f.drag("Bambo1", "bambocollider")) f.fault("the pipe cannot be dragged onto the channel");
    }
    // The water rises, the view pans to the valves and their buttons show.
    if (!f.until([&] { return active(f, "btn1") || active(f, "btn2") || !f.in_level(); }, 15))
        f.fault("no valve button shows");
    f.wait(1.2);  // the pipe has glided into its slot
    pipe = f.obj("Bambo1");
    if (pipe && !(pipe->local_position() == engine::Vec3{-3.07f, -1.28f, 0}))
        f.fault("the water runs, and the pipe is not in its slot");
    for (const char* button : {"btn1", "btn2"}) {
        const std::string hand = button == std::string("btn1") ? "hand71" : "hand72";
        if (!active(f, button) || !f.shown(hand)) continue;  // pressed already
        if (!f.press(button)) f.fault(std::string("\"") + button + "\" cannot be pressed");
    }
    f.until([&] { return !f.in_level(); }, 15);
}

// "Scene8" and "Scene9": the right button, then the next button once its panel is in.
void finish_closing(Finger& f, const char* hand, std::initializer_list<const char*> movers) {
    for (int round = 0; round < 8 && f.in_level() && f.faults().empty(); ++round) {
        for (const char* m : movers) f.settle(m);
        if (!f.in_level()) return;
        if (f.press("next")) {
            f.until([&] { return !f.in_level(); }, 5);
        } else if (f.shown(hand)) {
            if (!f.press("btnright")) f.fault("the hand shows, and neither button can be pressed");
        } else {
            f.wait(1);
        }
    }
}

const finger_play::Level kLevels[] = {
    {.scene = "Scene7", .finish = finish_scene7, .finished = finger_play::next_scene(6)},
    {.scene = "Scene8",
     .arrival = {{"i", "12"}},
     .finish = [](Finger& f) { finish_closing(f, "hand8", {"bg1", "Panel (1)"}); },
     .finished = finger_play::next_scene(7)},
    {.scene = "Scene9",
     .finish = [](Finger& f) { finish_closing(f, "hand9", {"car", "bg1", "Panel2"}); },
     .finished = finger_play::next_scene(0)},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Closing, FingerPlay, ::testing::ValuesIn(kLevels), finger_play::level_name);
