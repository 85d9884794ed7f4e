#pragma once
// Helpers for the road-stage tests: the real "damscene" (or a variant of it written on the
// spot) with the ads object up, the player's buttons, and the stage's state read back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.hpp"
#include "game/core/GameManager.hpp"
#include "game/levels/dam_road/dam_master.hpp"
#include "truck_support.hpp"

namespace dam_road_test {

using menus_test::SceneDir;

inline const char* const kSnapSound = "short-box-drags-on-wooden-surface_MJ-9uHNO-1 (1)";

// The real scene file as JSON, to change a little and write as a fixture.
inline nlohmann::json damscene_json() {
    return nlohmann::json::parse(menus_test::read_text(menus_test::source_dir() / "scenes/damscene.json"));
}

// Calls f on every object description of the file, children included.
inline void each_object(nlohmann::json& objects, const std::function<void(nlohmann::json&)>& f) {
    for (auto& o : objects) {
        f(o);
        if (o.contains("children")) each_object(o["children"], f);
    }
}

inline nlohmann::json& component(nlohmann::json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type + " on " + object["name"].get<std::string>());
}

// "damscene" up and settled: loader2 has driven in and "bg" has panned.
struct Road {
    SceneDir dir;
    truck_test::Level g{dir};

    // `edit` changes the scene's JSON before it is written.
    explicit Road(const std::function<void(nlohmann::json&)>& edit = {}) {
        truck_test::reset_statics();
        auto scene = damscene_json();
        if (edit) edit(scene);
        dir.fixture("truck_ads").write("damscene", scene).stub("LoadingScene");
        g.load_with_ads("damscene");
        g.run_for(2.1);
    }

    engine::Ref<engine::SceneObject> obj(const std::string& name) { return g.obj(name); }
    engine::Vec3 local(const std::string& name) { return obj(name)->local_position(); }
    void set_local(const std::string& name, engine::Vec3 v) { obj(name)->set_local_position(v); }
    void set_x(const std::string& name, float x) {
        auto v = local(name);
        set_local(name, {x, v.y, v.z});
    }
    void set_y(const std::string& name, float y) {
        auto v = local(name);
        set_local(name, {v.x, y, v.z});
    }

    // A handler of a road-stage instance (the master's unless told), under the engine's guard as
    // a button would call it, then one frame.
    void press(const std::string& method, const std::string& holder = std::string(game::dam_master_holder)) {
        for (auto& c : obj(holder)->components())
            if (c->type_name() == "damscript" || c->type_name() == "draghandler")
                g.engine.guard_call(*c, method, [&] { c->call_method(method); });
        g.steps(1);
    }
    // A click through the UI, which a locked button ignores.
    void click(const std::string& button) {
        g.engine.ui_click(obj(button));
        g.steps(1);
    }

    // Hangs slabs in the bucket as loads would.
    void load(std::initializer_list<const char*> slabs) {
        for (const char* s : slabs) obj(s)->set_parent(obj("front"));
    }
    void load_round(int round);  // all nine slabs of a round, 1 to 4
    void load_before(const std::string& slab);  // every slab that comes before it, in load order
    bool in_bucket(const std::string& slab) { return obj(slab)->parent() == obj("front"); }
    // The bucket in the dig pose (its arrival value).
    void dig_pose() { set_local("front", {3.86f, -1.597943f, 0}); }

    // The log lines that `act` writes.
    std::vector<std::string> lines_during(const std::function<void()>& act) {
        size_t from = g.engine.log().entries().size();
        act();
        std::vector<std::string> out;
        const auto& all = g.engine.log().entries();
        for (size_t k = from; k < all.size(); ++k)
            if (all[k].kind == "log") out.push_back(all[k].text);
        return out;
    }

    bool shown(const std::string& name) { return g.shown(name); }
    bool collider_on(const std::string& name) { return g.collider_on(name); }
    bool active(const std::string& name) { return obj(name)->active_self(); }
    bool button_on(const std::string& name) { return obj(name)->get<engine::Button>()->enabled(); }
    size_t logs(std::string_view text) { return g.logs(text); }
    size_t errors() { return g.errors(); }
    std::string error_text() { return g.error_text(); }
    GameManager& gm() { return GameManager::Instance(); }
};

// The slabs of the four rounds in load order; the last two of a round are its pair.
inline const char* const kRounds[4][9] = {
    {"road (1)", "road", "road2", "road3", "road4", "road5", "road6", "road7", "road8"},
    {"road21", "road22", "road23", "road24", "road25", "road26", "road27", "road28", "road29"},
    {"road31", "road32", "road33", "road34", "road35", "road36", "road37", "road38", "road39"},
    {"road41", "road42", "road43", "road44", "road45", "road46", "road47", "road48", "road49"},
};

inline void Road::load_round(int round) {
    for (const char* s : kRounds[round - 1]) obj(s)->set_parent(obj("front"));
}

inline void Road::load_before(const std::string& slab) {
    for (const auto& round : kRounds)
        for (const char* s : round) {
            if (slab == s) return;
            obj(s)->set_parent(obj("front"));
        }
}

// The scene with one more road-stage instance, a `draghandler` on the object "variant",
// wired to the same four buttons.
inline void add_variant(nlohmann::json& scene) {
    scene["objects"].push_back({{"name", "variant"},
                                {"components",
                                 {{{"type", "draghandler"},
                                   {"btnleft", "btn_left"},
                                   {"btnright", "btn_right"},
                                   {"btndown", "btn_down"},
                                   {"btntop", "btn_top"}}}}});
}

}  // namespace dam_road_test
