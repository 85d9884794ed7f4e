#pragma once
// The road stage of "damscene": the wheel loader "loader1" shuttles between its home
// position and eight pickup stops and carries four rounds of road slabs in its bucket
// "front"; "loader2" drives in, makes room and comes home around the iron frame.
// `damscript` and its variant `draghandler` share all of it; the few points where they
// differ are one row of `road_variant` each.
#include "engine/components.hpp"
#include "engine/registry.hpp"
#include "game/ads/OrvandoAds.hpp"
#include "tween/tween.hpp"

class damscript;
struct trip_rule;
struct return_rule;

// Which class a rule-table test belongs to.
enum class road_class { both, damscript, draghandler };

// The differences between the two classes.
struct road_variant {
    road_class who;
    OrvandoAds::BannerPosition banner;
    float handover_wait_fun;   // delay of `wait_fun` after the hand-over step
    bool bamboo_snap_sound;    // the bamboo piece's snap plays the snap sound
    bool round_end_locks_right;  // rounds 1 to 3 lock "btnright" for 1.5 s (`wait_btn`)
    float panel3_close_y;      // where the stage close slides "Panel3"
};

class road_stage : public engine::Component {
public:
    engine::Ref<engine::Button> btnleft;
    engine::Ref<engine::Button> btnright;
    engine::Ref<engine::Button> btndown;
    engine::Ref<engine::Button> btntop;  // no code reads it

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;

    // Delayed calls.
    void wait_hand();
    void wait_hand2();
    void wait_sund();
    void wait_fun();
    void wait_sec3();
    void wait_hands5();
    // The down button: the dig pose at a pickup stop.
    void frontdown();
    // The down button's round end, and the top button's stage end.
    void movedown();
    void movetop();
    // The right button: trips to the pickup stops, round starts, the iron-frame opening.
    void moveright();
    // The left button: return trips, loader2's opening return and hand-over step.
    void moveleft();
    // The carry and rest poses of the bucket.
    void frontrot();
    void moverot2();
    // Completion callbacks of the moves of "loader1" and "loader2".
    void tyrestop();
    void tyrestop2();

    // Registers the members both classes share.
    template <class T>
    static void describe_shared(engine::ScriptClass<T>& c);

protected:
    explicit road_stage(const road_variant& variant) : variant_(variant) {}
    const road_variant& variant() const { return variant_; }

private:
    // A linear local move of a vehicle whose end sends `on_complete` to this object.
    void drive(const char* vehicle, tween::Args to, const char* on_complete);
    // Spins a vehicle's two wheels by `turns` at 70 degrees per second.
    static void spin(const char* wheel, const char* other_wheel, float turns);
    bool holds(const trip_rule& rule) const;
    void run(const trip_rule& rule);
    void drive_to_stop(float stop);
    void iron_frame_opening();
    void handover_step();
    void return_trip(const return_rule& rule);
    void opening_return();
    void end_round(int round);
    void close_stage();

    // After 5 s switches the button component of "btnright" back on. It keeps nothing of
    // the script and finds the button by name.
    static engine::Routine waitloader();

    const road_variant& variant_;
    bool value = false;   // the frame update's reaction to GameManager.count == 14 has run
    bool val = false;     // round-end lock: set by each round end, cleared by the return from the last stop
    bool val3 = false;    // the hand-over step has run
    bool fun4 = false;    // loader2's opening return has run
    bool fun2 = false;    // the round-2 start has run
    bool value2 = false;  // no code reads or writes it
};

// The master instance: the `damscript` on the master holder, found anew at each use.
engine::Ref<damscript> road_master();

template <class T>
void road_stage::describe_shared(engine::ScriptClass<T>& c) {
    c.field("btnleft", &road_stage::btnleft)
        .field("btnright", &road_stage::btnright)
        .field("btndown", &road_stage::btndown)
        .field("btntop", &road_stage::btntop)
        .method("wait_hand", &road_stage::wait_hand)
        .method("frontdown", &road_stage::frontdown)
        .method("movetop", &road_stage::movetop)
        .method("wait_sec3", &road_stage::wait_sec3)
        .method("wait_hands5", &road_stage::wait_hands5)
        .method("movedown", &road_stage::movedown)
        .method("frontrot", &road_stage::frontrot)
        .method("moveleft", &road_stage::moveleft)
        .method("wait_fun", &road_stage::wait_fun)
        .method("moverot2", &road_stage::moverot2)
        .method("wait_sund", &road_stage::wait_sund)
        .method("moveright", &road_stage::moveright)
        .method("wait_hand2", &road_stage::wait_hand2)
        .method("tyrestop", &road_stage::tyrestop)
        .method("tyrestop2", &road_stage::tyrestop2);
}
