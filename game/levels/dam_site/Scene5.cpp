/*
 * Runs the dam stage as a chain of steps: a button handler tests that the stage has reached its
 * step, starts a Move with drive and queues what follows with invoke. Progress lives in the
 * counters of GameManager and in the positions of "loader3", "loader4" and "bg"; update polls the
 * counters and switches the hint hands. The path is right for the wood, left and top to reach the
 * tray, right again for the pour, down for the dam pieces and left to leave. Queued calls and
 * completion callbacks are found by string, so a renamed method needs its strings changed too.
 */
#include "game/levels/dam_site/Scene5.hpp"

#include "game/ads/OrvandoAds.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "game/levels/dam_road/dam_master.hpp"
#include "game/levels/dam_site/dam_moves.hpp"
#include "game/levels/truck/truck_helpers.hpp"
#include "tween/tween.hpp"

using dam_site::Move;
using dam_site::set_collider;
using engine::Ref;
using engine::SceneObject;
using truck::hide;
using truck::play_sound;
using truck::show;
using truck::stop_sound;

namespace {

using dam_site::loader3_wheels;
using dam_site::loader4_wheels;

// The moves of the stage.
const Move T1{"loader3", -12.0f, {}, 3, "tyrestop3", loader3_wheels, 150};
// The background moves name no completion callback, so nothing reports their end; the steps after
// them are timed with invoke instead.
const Move T2{"bg", -3.27f, 1.33f, 3};
const Move T3{"bg", {}, 0.0f, 4};
const Move T4{"bg", 4.77f, {}, 3};
const Move T5{"loader4", -4.8f, -1.4f, 3, "park_at_tray", loader4_wheels, -150};  // tyrestop4, then a waiting mix
// The three legs of the pour. The ends differ on purpose for moveddown: 6.6 lies outside its band
// of 6.7 to 6.9 and 6.8 lies inside it.
const Move T6{"loader4", 6.6f, -1.4f, 3, "tyrestop4", loader4_wheels, 150};
const Move T7{"loader4", -4.8f, -1.4f, 3, "tyrestop4", loader4_wheels, 150};
const Move T8{"loader4", 6.8f, -1.4f, 3, "tyrestop4", loader4_wheels, 150};
const Move T9{"bg", -3.27f, 11.3f, 3};
const Move T10{"loader3", -10.87f, {}, 3, "tyrestop3", loader3_wheels, -150};
// The target must stay the same literal as loader3_home, because the handlers compare the position
// with it for exact equality.
const Move T11{"loader3", -14.12f, {}, 3, "tyrestop3", loader3_wheels, 150};
const Move T12{"loader3", -14.12f, {}, 3, "tyrestop3", loader3_wheels, 150};

// "loader3" waits for the wood step, and comes back to, this local x.
constexpr float loader3_home = -14.12f;

// The front wall's growth: a linear local scale of y at three times the frame time.
struct Scale {
    const char* target;
    float y;
};
const Scale S1{"6", 0.14f}, S2{"6", 0.55f}, S3{"front-wal_01", 0.55f}, S4{"front-wal_02", 0.55f},
    S5{"front-wal_03", 0.55f}, S6{"5", 0.55f};
const Scale S7_to_S10[] = {{"front-wal_01", 0.55f}, {"front-wal_02", 0.55f}, {"front-wal_03", 0.55f}, {"5", 0.55f}};

// The speed is taken once, from the frame that makes the call: a frame of 0.02 s gives 0.06, and
// later frames do not change it.
void grow(const Scale& s, float frame_time) {
    tween::scale_to(engine::find(s.target), {{"y", s.y},
                                             {"islocal", true},
                                             {"easetype", tween::EaseType::linear},
                                             {"speed", 3 * frame_time}});
}

// These names must match the rows of the snapping table, where each placed piece adds one to
// count2; the exit waits for all six.
const char* const dam_pieces[] = {"door1", "door2", "door3", "door4", "box1", "box2"};

void set_button(const Ref<engine::Button>& b, bool on) { b->game_object()->set_active(on); }

// The master instance is found by its holder's name at each use.
Scene5& master() { return engine::find(game::dam_master_holder)->get<Scene5>().checked(); }

}  // namespace

void Scene5::start() {
    truck::set_main_camera_aspect(1.5f);
    auto& gm = GameManager::Instance();
    // Leaves i at 9 on every start, whatever it held before.
    gm.i = 8;
    gm.i += 1;
    OrvandoAds::instance->ShowBanner(OrvandoAds::TopLeft);
}

void Scene5::update() {
    // A counter keeps its value after reaching the mark, so each test stays true on later frames;
    // the val flags let its hint switch run once.
    auto& gm = GameManager::Instance();
    if (gm.countone == 4 && !val4) {
        log("i m in updatecount1");
        val4 = true;
        hide("hand56");
    }
    if (gm.counttwo == 4 && !val5) {
        val5 = true;
        log("i m in updatecount2");
        hide("hand54");
    }
    if (gm.countthree == 4 && !val6) {
        val6 = true;
        log("i m in updatecount3");
        hide("hand55");
    }
    if (gm.woodcount == 20 && !val2) {
        val2 = true;
        log("i n in update 5");
        hide("hand53");
        show("hand52");
    }
    // Twelve accepted drops, four of each material. The tray takes a material only while its
    // counter is below 4, so none of the three can run past the value tested here.
    if (gm.countone == 4 && gm.counttwo == 4 && gm.countthree == 4 && !val) {
        val = true;
        invoke("wait_update", 2);
    }
    // No flag: from the sixth dam piece on, every frame queues one more call.
    if (gm.count2 == 6) invoke("wait_hit", 1);
}

void Scene5::moveright() {
    play_sound("button (2)");
    // countvar counts accepted drops of all materials together, so the pour opens at the third
    // one: two of "one" and one of "two" give 3 > 2.
    auto& gm = GameManager::Instance();
    // Not while a drop's mix waits for its scoop: the pour's moves of "loader4" would cut the scoop trip.
    if (gm.countvar > 2 && !mix_waiting()) {
        log("i m right 5");
        hide("hand5");
        // The pour closes the tray: a later drop would send "loader4" off its parking place.
        close_tray();
        dam_site::drive(T2, game_object());
        part1->play();
        invoke("part_run", 2);
        invoke("wait_loader4", 3);
    }
    // "loader3" comes back to this x after the wood step, so the position alone would start that
    // step again on the next right press; fun prevents it.
    if (find("loader3")->local_position().x == loader3_home && !fun) {
        play_sound("truck moving (2)");
        fun = true;
        log("i m in right scen5 part2");
        woodobj->set_active(true);
        set_collider("woodcollider", true);
        dam_site::drive(T1, game_object());
        show("hand53");
        hide("hand5");
        // The right button stays away during the wood step; movetop brings it back for the pour.
        set_button(rightbtn, false);
        set_button(master().topbtn, true);
    }
}

void Scene5::movetop() {
    play_sound("button (2)");
    auto& gm = GameManager::Instance();
    log(engine::cat("woodcollider count ", gm.woodcount));
    // A pan that only acts while "box2" hangs outside "doorobject"; the scene keeps it there.
    if (find("loader3")->local_position().x == loader3_home && !(find("box2")->parent() == truck::find_required("doorobject"))) {
        log("i m in moving bd");
        tween::move_to(find("bg"), {{"x", -3.27f},
                                    {"y", 0},
                                    {"speed", 3},
                                    {"islocal", true},
                                    {"easetype", tween::EaseType::linear}});
    }
    // Only an exact 20 lets the step go on. The pan above needs no wood count and may run on
    // earlier presses.
    if (gm.woodcount != 20) return;
    if (find("loader3")->local_position().x == loader3_home) {
        log("i m in woodcounter");
        hide("hand5");
        gm.woodcount += 1;  // past 20: no rule of the wood step holds again
        dam_site::drive(T3, game_object());
        set_collider("woodcollider", false);
        for (const char* name : {"Concrete", "Rat", "open-bag", "palcha"}) {
            show(name);
            set_collider(name, true);
        }
        // The loader sets off at 3 s and the background pans to the tray at 4 s; the order of the
        // two lines does not matter, only the delays.
        invoke("move_left", 4);
        invoke("move_loader4", 3);
        set_button(rightbtn, true);
        set_button(master().topbtn, false);
    }
}

void Scene5::moveleft() {
    play_sound("button (2)");
    auto& gm = GameManager::Instance();
    log(engine::cat("i m in left s5 ", gm.count2));
    // The last step: all six dam pieces are placed. There is no return, so the wood test below is
    // still evaluated on the same press.
    if (gm.count2 == 6) {
        log("i m in left count2");
        play_sound("truck moving (2)");
        dam_site::drive(T11, game_object());
        find("Panel4")->set_active(false);
        find("Panel5")->set_active(false);
        invoke("wait_nxtscne", 1);
    }
    // None of the moves T2, T3, T4 and T9 ends at this height, and the top press raises woodcount
    // to 21, so this branch belongs to the wood step before that press.
    float bg_y = find("bg")->local_position().y;
    if (gm.woodcount == 20 && bg_y > 4.6f && bg_y < 4.8f) {
        log("i m in left s52");
        play_sound("truck moving (2)");
        show("hand5");
        hide("hand52");
        dam_site::drive(T12, game_object());
        for (const char* name : {"Concrete", "Concrete4", "Rat", "sement4", "open-bag", "open-bag4", "palcha"})
            show(name);
        for (const char* name : {"Concrete", "Rat", "open-bag", "palcha"}) set_collider(name, true);
    }
}

void Scene5::moveddown() {
    log("i m move down");
    play_sound("button (2)");
    // Compared as doubles: a float 6.7 or 6.9 lies just outside the band.
    double x = find("loader4")->local_position().x;
    // Holds once T8 has brought "loader4" to 6.8, so a down press during the earlier legs to 6.6
    // and -4.8 does nothing but click and log.
    if (x > 6.7 && x < 6.9) {
        log("i m move down 2");
        damobj->set_active(true);
        hide("hand5");
        invoke("wait_handone", 1);
        for (const char* piece : dam_pieces) show(piece);
        dam_site::drive(T9, game_object());
        invoke("wait_stop1", 3);
    }
}

void Scene5::wait_update() {
    val = true;
    log("i m in update false all");
    close_tray();
    show("hand5");
}

// The tray's hands go and its sources and the tray take nothing more.
void Scene5::close_tray() {
    // Runs from the pour and from wait_update, in either order; a second run sets the same states
    // again. A scoop switches the sources back on, which is why the pour waits until no mix is
    // left.
    for (const char* hand : {"hand54", "hand55", "hand56", "hand57"}) hide(hand);
    for (const char* name : {"Concrete", "Rat", "open-bag", "palcha"}) set_collider(name, false);
}

void Scene5::wait_hit() {
    // May run many times, since update queues it on each frame at six pieces; every run leaves the
    // same two hands set.
    hide("hand58");
    show("hand52");
}

void Scene5::move_left() {
    dam_site::drive(T4, game_object());
    show("hand54");
    show("hand55");
    show("hand56");
    hide("hand57");
}

void Scene5::move_loader4() {
    // T5 parks at x -4.8, the same place the scoop trip returns to, so both must change together.
    play_sound("truck moving (2)");
    dam_site::drive(T5, game_object());
}

// The second particle system starts two seconds after the first; part_stop ends both.
void Scene5::part_run() { part2->play(); }

void Scene5::wait_loader4() {
    play_sound("truck moving (2)");
    play_sound("machinery running (2)");
    dam_site::drive(T6, game_object());
    show("hand5");
    // Counted from the right press, this runs at 3 s, run_loader4 at about 7 s, run_loader42 at 10
    // s and part_stop at 12 s. A changed delay shifts everything queued after it.
    start_routine(scalefun());
    log("go for scalfun");
    grow(S2, delta_time());
}

engine::Routine Scene5::scalefun() {
    log("i m in scale function ienumirator");
    grow(S1, delta_time());
    co_await engine::seconds(1);
    grow(S3, delta_time());
    co_await engine::seconds(1);
    grow(S4, delta_time());
    // Queued between two waits, so it falls due about when the last part, S6, starts to grow.
    invoke("run_loader4", 2);
    co_await engine::seconds(1);
    grow(S5, delta_time());
    co_await engine::seconds(1);
    grow(S6, delta_time());
}

void Scene5::run_loader4() {
    log("i m in scale 5 and main");
    // Both sounds are started again for each leg because tyrestop4 stopped them at the end of the
    // one before.
    play_sound("truck moving (2)");
    play_sound("machinery running (2)");
    dam_site::drive(T7, game_object());
    for (const Scale& s : S7_to_S10) grow(s, delta_time());
    invoke("run_loader42", 3);
}

void Scene5::run_loader42() {
    log("i m in loader4 stop ");
    play_sound("truck moving (2)");
    play_sound("machinery running (2)");
    dam_site::drive(T8, game_object());
    invoke("part_stop", 2);
    set_button(rightbtn, false);
    set_button(master().downbtn, true);
}

void Scene5::part_stop() {
    part1->stop();
    part2->stop();
}

void Scene5::wait_handone() { show("hand58"); }

void Scene5::wait_stop1() {
    play_sound("truck moving (2)");
    dam_site::drive(T10, game_object());
    set_collider("damcollider", true);
    // A later down press switches the colliders of placed pieces on again too; the contact handler
    // ignores those by their parent, so count2 does not pass six that way.
    for (const char* piece : dam_pieces) set_collider(piece, true);
    set_button(downbtn, false);
    set_button(master().topbtn, true);
}

void Scene5::wait_nxtscne() {
    log("i m in next scene5");
    // Set before the load, so that the number is in place when the loading scene starts.
    LoadingScene::SceneNumber = 5;
    engine::Engine::current().load_scene("LoadingScene");
}

void Scene5::wait_sec4() {
    invoke("wait_sec4", 3);
    tween::move_to(find("bg"), {{"x", 4.86}, {"y", 2.02}, {"islocal", true}, {"speed", 3}});
}

// The wheel spins are tweens of their own, separate from the move, so they have to be stopped when
// the vehicle arrives.
void Scene5::tyrestop3() {
    stop_sound("truck moving (2)");
    tween::stop(find("w1"));
    tween::stop(find("w2"));
}

// Ends the pour legs by name and is also called directly by park_at_tray, so it must cope with the
// machinery sound not having been started for that trip.
void Scene5::tyrestop4() {
    stop_sound("machinery running (2)");
    stop_sound("truck moving (2)");
    for (const char* wheel : loader4_wheels) tween::stop(find(wheel));
}
