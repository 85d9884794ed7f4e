#pragma once
// The engine's own components. Sounds, particles, lights and animations are
// state only: the headless runner shows them, a window would draw or play them.
#include <string>
#include <vector>

#include "engine/object.hpp"

namespace engine {

class alignas(64) BoxCollider : public Component {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};
    bool is_trigger = false;

    bool wants_update() const override { return false; }
    // Bumped whenever the collider is switched on, so an overlap that exists at
    // that moment counts as a new contact.
    uint64_t generation() const { return generation_; }
    void note_enabled() { ++generation_; }

protected:
    void enabled_changed(bool on) override {
        if (on) note_enabled();
    }

private:
    uint64_t generation_ = 0;
};

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Vec2 size{1, 1};  // world units
    Color color{};
    int sorting_order = 0;
    bool wants_update() const override { return false; }
};

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographic_size = 5;  // half the view height in world units
    float aspect = 1.5f;
    bool wants_update() const override { return false; }
};

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    bool play_on_awake = false;
    void play() { playing_ = true; ++plays_; }
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }
    int play_count() const { return plays_; }
    void awake() override {
        if (play_on_awake) play();
    }
    bool wants_update() const override { return false; }

private:
    bool playing_ = false;
    int plays_ = 0;
};

class ParticleSystem : public Component {
public:
    float start_lifetime = 1;
    bool play_on_awake = false;
    void play() { playing_ = true; ++plays_; }
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }
    int play_count() const { return plays_; }
    void awake() override {
        if (play_on_awake) play();
    }
    bool wants_update() const override { return false; }

private:
    bool playing_ = false;
    int plays_ = 0;
};

class Light : public Component {
public:
    Color color{};
    bool wants_update() const override { return false; }
};

class Animation : public Component {
public:
    std::string clip;
    bool wants_update() const override { return false; }
};

// UI. UI objects live under a Canvas; their world coordinates are screen pixels
// and each element covers `size` pixels centred on its position.
class Canvas : public Component {
public:
    int sorting_order = 0;
    bool wants_update() const override { return false; }
};

class EventSystem : public Component {
public:
    bool wants_update() const override { return false; }
};

class Image : public Component {
public:
    std::string sprite;
    Color color{};
    Vec2 size{100, 100};
    bool raycast_target = true;
    bool filled = false;
    float fill_amount() const { return fill_; }
    void set_fill_amount(float f) { fill_ = f < 0 ? 0.0f : (f > 1 ? 1.0f : f); }
    bool wants_update() const override { return false; }

private:
    float fill_ = 1;
};

class Text : public Component {
public:
    std::string text;
    Vec2 size{160, 30};
    Color color{0, 0, 0, 1};
    bool wants_update() const override { return false; }
};

struct ButtonBinding {
    Ref<Component> target;
    std::string method;
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonBinding> on_click;
    // Whether a click would reach the bindings now: active object, enabled, interactable.
    bool clickable() const { return is_active_and_enabled() && interactable; }
    // Runs the bindings in order, each under its own guard. Returns false when not clickable.
    bool click();
    bool wants_update() const override { return false; }
};

}  // namespace engine
