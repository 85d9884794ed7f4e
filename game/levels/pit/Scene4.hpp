#pragma once
// Level script of the pit level: once the bamboo frame stands, the digging machine
// "center" drives in and digs the ground layers "road", "floor-1", "mad-2" and "mad-12"
// from the buttons; between the second and the third layer the second vehicle
// "centertwo" drives out and waits for the iron bar "iron-bar" on "collideobject2".
// After the last layer the level rests in its end state. It touches no game state.
#include "engine/components.hpp"
#include "engine/registry.hpp"

class Scene4 : public engine::Component {
public:
    static void describe(engine::ScriptClass<Scene4>& c);

    engine::Ref<engine::Button> btndown;
    engine::Ref<engine::Button> btnleft;
    engine::Ref<engine::Button> btnright;

    void start() override;
    bool wants_update() const override { return false; }
    // The bamboo frame's contacts.
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;

    void tyrestop();
    // The drive-in, once all eight bamboo pieces are placed.
    void move();
    void frontdown();
    // The scoop.
    void buttonclick();
    // The drive back that every scoop makes.
    void movefun();
    void movedown();
    void moveforward();

    // Whether the scoop has sent the second vehicle back after the iron bar.
    bool second_vehicle_sent_back() const { return fun3; }

    // A ground layer of the dig cycle; the table stands beside the handlers.
    struct Layer;

private:
    bool scoop(const Layer& layer);
    void dig_down(const Layer& layer);
    void end_state(const Layer& layer);
    void forward_tail();
    bool waiting_for_iron_bar() const;
    bool carrying_a_layer() const;
    Scene4& master() const;

    bool fun = false;   // the bucket is lowered: a down step may act
    bool fun3 = false;  // the second vehicle has been sent back
};
