#pragma once
// Small lookups shared by the truck levels. Every object is found by name at the
// moment of use; a missing object or component throws engine::Missing.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "tween/tween.hpp"

namespace truck {

// A lookup that fails at once when the object is missing, for steps that find an object before using it.
inline engine::Ref<engine::SceneObject> find_required(std::string_view name) {
    auto r = engine::find(name);
    r.checked();
    return r;
}

// A hint hand is shown or hidden by switching its sprite renderer, or its image where it
// stands on a canvas.
inline void show(std::string_view hand, bool on = true) {
    auto h = engine::find(hand);
    if (auto image = h->get<engine::Image>())
        image->set_enabled(on);
    else
        h->get<engine::SpriteRenderer>()->set_enabled(on);
}
inline void hide(std::string_view hand) { show(hand, false); }

inline void play_sound(std::string_view name) { engine::find(name)->get<engine::AudioSource>()->play(); }
inline void stop_sound(std::string_view name) { engine::find(name)->get<engine::AudioSource>()->stop(); }
inline void play_particles(std::string_view name) { engine::find(name)->get<engine::ParticleSystem>()->play(); }

// An object hangs under a parent when its direct parent is that very object.
// A missing parent throws: a root object must not pass for one under no object.
inline bool hangs_under(std::string_view child, std::string_view parent) {
    auto c = engine::find(child)->parent();
    auto p = engine::find(parent);
    p.checked();
    return c == p;
}

// The camera's linear pan along x that follows the truck to its next stop.
inline void pan_camera(float x, float speed) {
    tween::move_to(engine::find("Main Camera"),
                   {{"x", x}, {"islocal", true}, {"speed", speed}, {"easetype", tween::EaseType::linear}});
}

// The row of a stop chain whose gate holds first; -1 when none does.
template <class Rows>
int first_rule(const Rows& rows, const engine::Ref<engine::SceneObject>& truck) {
    for (size_t k = 0; k < std::size(rows); ++k)
        if (rows[k].gate(truck)) return static_cast<int>(k);
    return -1;
}

// Whether the stop chain would ask again for the drive that row `heading` started and the truck has not
// ended yet; `arrived(row, at)` tells whether the truck at `at` stands where the row drives it. A missing
// truck answers no, so that the press goes on to its own error.
template <class Rows, class Arrived>
bool repeats_drive(const Rows& rows, int heading, Arrived arrived) {
    auto truck = engine::find("cenet");
    if (heading < 0 || !truck) return false;
    return first_rule(rows, truck) == heading && !arrived(rows[heading], truck->local_position());
}

inline float local_x(std::string_view name) { return engine::find(name)->local_position().x; }
inline float local_y(std::string_view name) { return engine::find(name)->local_position().y; }

// An item is on board when its parent is the truck itself, not an object further down.
// A missing truck throws: a root item must not pass for one on board of no truck.
inline bool on_board(std::string_view item, const engine::Ref<engine::SceneObject>& truck) {
    auto parent = engine::find(item)->parent();
    truck.checked();
    return parent == truck;
}
inline bool all_on_board(const engine::Ref<engine::SceneObject>& truck, std::initializer_list<std::string_view> items) {
    for (auto item : items)
        if (!on_board(item, truck)) return false;
    return true;
}

// Whether the truck stands on one of its stops (its local x exactly on a stop's value). A drive ends on its
// stop exactly; anywhere else the truck is still driving.
inline bool rests_on(const engine::Ref<engine::SceneObject>& truck, std::initializer_list<float> stops) {
    float x = truck->local_position().x;
    for (float stop : stops)
        if (x == stop) return true;
    return false;
}

// A pulse: a linear ping-pong scale that highlights an item until its tweens are stopped.
struct Pulse {
    const char* item;
    engine::Vec3 scale;
};
inline void pulse(const Pulse& p) {
    tween::scale_to(engine::find(p.item), {{"x", p.scale.x},
                                           {"y", p.scale.y},
                                           {"z", p.scale.z},
                                           {"easetype", tween::EaseType::linear},
                                           {"looptype", tween::LoopType::pingPong}});
}

// A local move-to of the axes given, by speed; the others stay. Without `linear` the package's
// default ease applies. A bound callback target gets `on_complete` when the move ends.
struct LocalMove {
    std::optional<float> x{}, y{};
    float speed = 0;
    bool linear = true;
};
inline void move_local(std::string_view name, const LocalMove& m, const engine::Ref<engine::SceneObject>& callback = {},
                       const char* on_complete = "tyrestop") {
    tween::Args args;
    if (m.x) args.push_back({"x", *m.x});
    if (m.y) args.push_back({"y", *m.y});
    args.push_back({"islocal", true});
    args.push_back({"speed", m.speed});
    if (m.linear) args.push_back({"easetype", tween::EaseType::linear});
    if (callback.bound()) {
        args.push_back({"oncomplete", on_complete});
        args.push_back({"oncompletetarget", callback});
    }
    tween::move_to(engine::find(name), std::move(args));
}

// A wheel spin: whole turns at 70 degrees per second, until the move's completion callback stops it.
inline void spin(std::string_view wheel, float turns, bool ping_pong = false) {
    tween::Args args{{"z", turns}, {"speed", 70}};
    if (ping_pong) args.push_back({"looptype", tween::LoopType::pingPong});
    tween::rotate_by(engine::find(wheel), std::move(args));
}

inline void set_main_camera_aspect(float aspect) { engine::Engine::current().main_camera()->aspect = aspect; }

}  // namespace truck
