/*
 * Brings the home page in with timed tweens and then leaves it running on its own: start_page
 * launches the intro, wait_scale takes over with endless pulses after a second, and eyeblink keeps
 * restarting itself. The play button leads through btn_click and a delayed wait_part to the
 * loading scene, while the two link buttons only open their pages.
 */
#include "game/menus/mainpage.hpp"

#include "engine/engine.hpp"
#include "game/ads/OrvandoAds.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "tween/tween.hpp"

void mainpage::describe(engine::ScriptClass<mainpage>& c) {
    c.field("eyesprite", &mainpage::eyesprite)
     .field("part", &mainpage::part)
     .field("callout1", &mainpage::callout1)
     .field("call_click", &mainpage::call_click)
     .field("ads", &mainpage::ads)
     .field("store_page_url", &mainpage::store_page_url)
     .field("developer_page_url", &mainpage::developer_page_url)
     .method("btn_click", &mainpage::btn_click)
     .method("wait_part", &mainpage::wait_part)
     .method("wait_scale", &mainpage::wait_scale)
     .method("rateUs", &mainpage::rateUs)
     .method("moreFun", &mainpage::moreFun);
}

void mainpage::start() {
    // Every visit of the home page begins a fresh pass through the levels.
    GameManager::Instance().reset();
    start_routine(start_page());
}

engine::Routine mainpage::start_page() {
    using tween::EaseType;
    ads->set_active(true);
    engine().main_camera()->aspect = 1.5f;
    // Must be set before eyeblink starts, since that routine switches this renderer; the lookup
    // replaces whatever the scene had put in the field.
    eyesprite = find("closeeye")->get<engine::SpriteRenderer>();

    tween::move_to(find("play-botton"), {{"y", -1.64}, {"time", 1}, {"easetype", EaseType::easeInCirc}});
    tween::move_to(find("ch"), {{"y", -0.89}, {"time", 1}, {"easetype", EaseType::easeInElastic}});
    tween::shake_rotation(find("name"), {{"amount", engine::Vec3{100, 100, 0}},
                                         {"islocal", true},
                                         {"time", 2},
                                         {"easetype", EaseType::easeOutCirc}});
    tween::scale_to(find("name"),
                    {{"x", 1}, {"y", 1}, {"islocal", true}, {"time", 2}, {"easetype", EaseType::easeOutCirc}});

    invoke("wait_scale", 1);
    start_routine(eyeblink());
    // Only the banner waits for this second; the tweens and the blink are already running.
    co_await engine::seconds(1);
    OrvandoAds::instance->ShowBanner(OrvandoAds::BottomLeft);
}

void mainpage::wait_scale() {
    using tween::EaseType;
    // The loop type jumps back to the starting scale after each second, whereas the pingPong below
    // returns smoothly.
    tween::scale_to(find("name"), {{"x", 1.1},
                                   {"y", 1.1},
                                   {"islocal", true},
                                   {"time", 1},
                                   {"looptype", tween::LoopType::loop},
                                   {"easetype", EaseType::easeOutCirc}});
    tween::scale_to(find("playbtn"), {{"x", 1.04},
                                      {"y", 5.1},
                                      {"islocal", true},
                                      {"time", 1},
                                      {"looptype", tween::LoopType::pingPong},
                                      {"easetype", EaseType::easeOutCirc}});
}

// One cycle lasts 1.5 seconds: half a second of waiting, then one second with the sprite hidden.
// It repeats by starting a fresh routine as its last act, so one blink hands over to the next
// without overlapping.
engine::Routine mainpage::eyeblink() {
    co_await engine::seconds(0.5f);
    eyesprite->set_enabled(false);
    co_await engine::seconds(1);
    eyesprite->set_enabled(true);
    start_routine(eyeblink());
}

void mainpage::btn_click() {
    part->play();
    call_click->play();
    // The three seconds leave the particles and the click sound time to play before the scene
    // changes.
    invoke("wait_part", 3);
    log("i m on click");
}

void mainpage::wait_part() {
    // Set ahead of the load, so the number is in place when the loading scene starts.
    LoadingScene::SceneNumber = 1;
    engine().load_scene("LoadingScene");
}

void mainpage::rateUs() {
    engine().open_url(store_page_url);
}

void mainpage::moreFun() {
    engine().open_url(developer_page_url);
}
