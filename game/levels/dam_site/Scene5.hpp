#pragma once
// Level script of the dam steps of "damscene": the wooden walls, the mixing tray,
// the pour of the front wall, the dam pieces and the exit to "Scene7". Its trigger
// contact serves the mixing tray "palcha" and the dam zone "damcollider".
#include "engine/components.hpp"
#include "engine/registry.hpp"
#include "engine/routine.hpp"

class Scene5 : public engine::Component {
public:
    static void describe(engine::ScriptClass<Scene5>& c);

    engine::Ref<engine::Button> leftbtn;  // never switched here
    engine::Ref<engine::Button> rightbtn;
    engine::Ref<engine::Button> downbtn;
    engine::Ref<engine::Button> topbtn;
    engine::Ref<engine::SceneObject> woodobj;
    engine::Ref<engine::SceneObject> damobj;
    engine::Ref<engine::ParticleSystem> part1;
    engine::Ref<engine::ParticleSystem> part2;

    void start() override;
    void update() override;
    void on_trigger_enter(engine::Ref<engine::BoxCollider> other) override;

    // Button handlers.
    void moveright();
    void movetop();
    void moveleft();
    void moveddown();

    // Delayed calls.
    void wait_update();
    void wait_hit();
    void move_left();
    void move_loader4();
    void part_run();
    void wait_loader4();
    void run_loader4();
    void run_loader42();
    void part_stop();
    void wait_handone();
    void wait_stop1();
    void wait_nxtscne();
    void wait_sec4();  // bound to nothing in the scene

    // Completion callbacks of the loaders' moves.
    void tyrestop3();
    void tyrestop4();
    // "loader4"'s scoop trip: the way out ends here and turns back to the tray.
    void scoop_return();
    // Every move that parks "loader4" at the tray ends here.
    void park_at_tray();

    // The front wall grows part by part, one a second.
    engine::Routine scalefun();

private:
    // Contact stages.
    void snap_dam_piece(const engine::Ref<engine::SceneObject>& entering);
    void mix_in_tray(const engine::Ref<engine::SceneObject>& entering);
    void scoop_trip();
    void scoop(const engine::Ref<engine::SceneObject>& loader4);
    // A drop's mix still lies in the tray for "loader4" to scoop.
    bool mix_waiting();
    void close_tray();

    bool val = false;   // the mixing step's closing call has been queued
    bool val2 = false;  // the wood-count hint switch has run
    bool val4 = false;  // the countone hint switch has run
    bool val5 = false;  // the counttwo hint switch has run
    bool val6 = false;  // the countthree hint switch has run
    bool fun = false;   // the wood step has started
};
