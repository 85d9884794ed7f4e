#pragma once
// Helpers for the truck-level tests: an engine on a scratch scene folder with the
// ads object brought up first, and the player's moves (touch, drag, click).
#include <string>

#include "engine/engine.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "menus_support.hpp"

namespace truck_test {

using menus_test::SceneDir;

struct Level : menus_test::Game {
    explicit Level(const SceneDir& dir) : Game(dir) {}

    // The ads scene runs two frames (the facade wakes, the ad manager starts), then the level loads.
    void load_with_ads(const std::string& level) {
        load("truck_ads");
        steps(2);
        load(level);
    }

    engine::Ref<engine::SceneObject> truck() { return obj("cenet"); }
    engine::Vec3 truck_at() { return truck()->position(); }
    void put_truck(float x, float y) { truck()->set_local_position({x, y, 0}); }

    // Moves a piece onto the truck for one contact phase, then back where it was
    // unless the truck has taken it on board.
    void touch(const std::string& name) {
        auto o = obj(name);
        engine::Vec3 was = o->position();
        o->set_position(truck_at());
        steps(1);
        if (!on_board(name)) {
            o->set_position(was);
            steps(1);
        }
    }
    void touch_times(const std::string& name, int n) {
        for (int k = 0; k < n; ++k) touch(name);
    }

    // As the runner plays it: press on the piece, move onto the target over `frames` frames, hold, release.
    void drag(const std::string& name, const std::string& target, int frames = 10) {
        engine::Vec2 p0 = engine.world_to_screen(obj(name)->position());
        engine::Vec2 p1 = engine.world_to_screen(obj(target)->position());
        engine.pointer_press(p0);
        steps(1);
        for (int k = 1; k <= frames; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(frames);
            engine.pointer_move({p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t});
            steps(1);
        }
        steps(1);
        engine.pointer_release();
        steps(1);
    }

    void press_forward(const std::string& method = "moveforward") {
        // The level instance that hears the truck's contacts also takes the forward presses.
        truck()->send_message(method);
    }

    bool on_board(const std::string& item) { return obj(item)->parent() == truck(); }
    bool has_drag(const std::string& item) {
        for (auto& c : obj(item)->components())
            if (c->type_name() == "Drag") return true;
        return false;
    }
    bool collider_on(const std::string& item) { return obj(item)->get<engine::BoxCollider>()->enabled(); }
    bool shown(const std::string& hand) {
        if (auto image = obj(hand)->get<engine::Image>()) return image->enabled();
        return obj(hand)->get<engine::SpriteRenderer>()->enabled();
    }
    void set_shown(const std::string& hand, bool on) { obj(hand)->get<engine::SpriteRenderer>()->set_enabled(on); }
    int plays(const std::string& sound) { return obj(sound)->get<engine::AudioSource>()->play_count(); }
    bool playing(const std::string& sound) { return obj(sound)->get<engine::AudioSource>()->is_playing(); }
    int particles() { return obj("Hit_03")->get<engine::ParticleSystem>()->play_count(); }
    size_t logs(std::string_view text) { return count("log", text); }
    GameManager& gm() { return GameManager::Instance(); }
};

inline void reset_statics() { menus_test::reset_statics(); }

}  // namespace truck_test
