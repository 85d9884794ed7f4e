#pragma once
// The engine: one scene at a time, kept-alive objects beside it, a fixed-step
// frame loop, delayed calls, routines, trigger contacts, pointer input, UI,
// platform services and the guard around every call into game code.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/box_shape.hpp"
#include "engine/components.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

namespace engine {

class BroadPhase;
class ObjectIndex;

// ---- log ----

// Output kinds: "log" (game debug text), "warning", "error" (the guard), "scene",
// "url", "ads", "print", "state", "fail".
class Log {
public:
    using Sink = std::function<void(std::string_view kind, std::string_view text)>;
    void debug(std::string_view text) { emit("log", text); }
    void warning(std::string_view text) { emit("warning", text); }
    void error(std::string_view text) { emit("error", text); }
    void emit(std::string_view kind, std::string_view text);
    void set_sink(Sink s) { sink_ = std::move(s); }
    // Kept entries, for tests.
    struct Entry {
        std::string kind, text;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    size_t count(std::string_view kind) const;
    bool contains(std::string_view kind, std::string_view text) const;
    void set_keep(bool keep) { keep_ = keep; }

private:
    Sink sink_;
    std::vector<Entry> entries_;
    bool keep_ = true;
};

// ---- platform services ----

enum class Reachability { NotReachable = 0, ViaCarrierData = 1, ViaLocalAreaNetwork = 2 };
enum class DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

// Integer preferences, persisted to a JSON file. A broken or unwritable file is
// logged as an error and the game goes on with what it has in memory. Keys it
// does not know and values it cannot read as an int are kept as they are. A set
// reads the file again and writes only its own key over what is there; a broken
// file is moved aside to FILE.broken before a new one is written.
class Prefs {
public:
    Prefs(Log& log, std::filesystem::path file);
    // The value when the key holds an integer that fits an int, else the fallback.
    int get_int(const std::string& key, int fallback = 0) const;
    void set_int(const std::string& key, int value);
    bool has_key(const std::string& key) const;
    const std::filesystem::path& file() const { return file_; }

private:
    static nlohmann::json read_values(const std::filesystem::path& file);
    void reread();
    void save();
    Log& log_;
    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
};

// Default location: $BUILDSITE_DATA_DIR, else $XDG_DATA_HOME/buildsite, else ~/.local/share/buildsite.
std::filesystem::path default_data_dir();

// A subsystem that lives beside the engine and takes part in the frame
// (the tweening package, the ad libraries).
class Service {
public:
    virtual ~Service() = default;
    virtual void tween_phase() {}
    virtual void ads_phase() {}
    // What this service shows over the whole screen now, taking every press; empty when nothing.
    virtual std::string screen_cover() const { return {}; }
};

struct EngineConfig {
    std::filesystem::path scene_dir = "scenes";
    std::filesystem::path data_dir;  // empty: default_data_dir()
    float delta_time = 1.0f / 60.0f;
    uint32_t seed = 1;
    Vec2 screen{960, 640};
};

class Engine {
public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code runs in (the last one constructed and not yet destroyed).
    static Engine& current();
    static bool has_current();

    Registry& registry() { return registry_; }
    Log& log() { return log_; }
    const EngineConfig& config() const { return cfg_; }

    // ---- scenes ----
    // Asks for a scene by name; it replaces the current one at the start of the next frame.
    void load_scene(std::string name);
    const std::string& scene_name() const { return scene_name_; }
    bool scene_load_pending() const { return !pending_scene_.empty(); }
    // A scene file that was found but could not be loaded (with its message); cleared by the caller.
    const std::string& broken_scene_error() const { return broken_scene_error_; }
    void clear_broken_scene_error() { broken_scene_error_.clear(); }
    std::filesystem::path scene_path(const std::string& name) const;
    // The parsed text of a scene or prefab file, read again only when the file changes.
    struct ParsedFile {
        std::filesystem::file_time_type mtime;
        uintmax_t size = 0;
        std::shared_ptr<const nlohmann::json> doc;
    };
    std::map<std::string, ParsedFile>& parsed_files() { return parsed_files_; }
    // Files up to this size are kept parsed, up to this much text in all (the game's files take 200 kB).
    static constexpr uintmax_t kMaxCachedFileBytes = 1 << 20, kMaxCachedBytes = 8 << 20;

    // Objects of the current scene (roots) and the kept-alive roots, in scene order.
    const std::vector<std::shared_ptr<SceneObject>>& roots() const { return roots_; }
    const std::vector<std::shared_ptr<SceneObject>>& kept_roots() const { return kept_; }
    // First active object with exactly this name, scene first, then kept-alive objects.
    Ref<SceneObject> find(std::string_view name);
    // Same but also inactive objects (the runner's print and tests).
    Ref<SceneObject> find_any(std::string_view name);
    void set_find_includes_inactive(bool on) { find_inactive_ = on; }
    void set_building(bool on) { building_ = on; }
    void walk_all(const std::function<void(SceneObject&)>& f);

    // A new empty object at the root of the current scene (or under `parent`).
    Ref<SceneObject> create_object(std::string name, const Ref<SceneObject>& parent = {});
    // A component by registered type name, added to `obj` (with the components it requires).
    Ref<Component> add_component(SceneObject& obj, std::string_view type_name);
    // Destroys the object, its children and components at once.
    void destroy(const Ref<SceneObject>& obj);
    void destroy(SceneObject& obj);
    // Drops objects that were built but never entered a scene.
    void destroy_detached(SceneObject& obj);
    // Keeps a root object (and its subtree) across scene loads.
    void keep_alive(SceneObject& obj);
    // Creates the template's object in the current scene; it wakes at once.
    Ref<SceneObject> instantiate(const Template& t);

    // ---- frame ----
    // Runs one frame in the order of ARCHITECTURE.md "One frame".
    void step();
    uint64_t frame() const { return frame_; }
    double time() const { return time_; }
    float delta_time() const { return dt_; }
    void set_delta_time(float dt) { dt_ = dt; }

    // ---- calls into game code ----
    // Runs f under the error boundary: an exception ends f with an error line naming `what`.
    bool guard(std::string_view what, const std::function<void()>& f);
    // The same for a callback of a component; the error line names class, callback and object.
    template <class F>
    bool guard_call(const Component& c, std::string_view callback, F&& f) {
        return guarded([&] { return describe(c, callback); }, std::forward<F>(f));
    }
    // The one boundary both go through; `what` names the call, and is built only when it failed.
    template <class What, class F>
    bool guarded(What&& what, F&& f) {
        ++calls_into_game_;
        try {
            f();
            return true;
        } catch (const Missing& e) {
            report(what(), e.what());
        } catch (const std::exception& e) {
            ++faults_;
            report(what(), e.what());
        } catch (...) {
            ++faults_;
            report(what(), "unknown exception");
        }
        return false;
    }
    void report(std::string_view what, std::string_view message);
    // Exceptions other than Missing that the guard caught: faults of the code, not the game's own
    // missing objects. They log the same error line; the monkey test fails on any.
    uint64_t faults() const { return faults_; }
    void invoke(Component& c, std::string_view method, float seconds);
    void start_routine(Component& c, Routine r);
    size_t pending_calls() const;

    // ---- input ----
    Vec2 screen_size() const { return screen_; }
    void set_screen_size(Vec2 s) { screen_ = s; }
    Vec2 pointer() const { return pointer_; }
    bool pointer_held() const { return held_; }
    // Pointer events, applied in order in the next frame's input phase.
    void pointer_press(Vec2 px);
    void pointer_move(Vec2 px);
    void pointer_release();
    // A click on a UI button object through the UI path, in the next input phase.
    void ui_click(const Ref<SceneObject>& obj);
    bool cursor_visible() const { return cursor_visible_; }
    void set_cursor_visible(bool on) { cursor_visible_ = on; }
    Ref<SceneObject> pressed_object() const { return pressed_obj_; }
    // A press reaches the game only on the screen (edges included) and while nothing covers the screen;
    // elsewhere it reaches nothing. Moves and releases always reach a drag already under way.
    bool on_screen(Vec2 px) const;
    // What covers the whole screen now (the first service that says so); empty when nothing does.
    std::string screen_cover() const;
    bool press_reaches(Vec2 px) const { return on_screen(px) && screen_cover().empty(); }

    // ---- cameras and UI ----
    // The first enabled camera on an active object tagged "MainCamera".
    Ref<Camera> main_camera();
    Vec3 screen_to_world(Vec2 px, float depth);
    Vec2 world_to_screen(Vec3 world);
    Ref<EventSystem> current_event_system();
    // Screen rectangle of a UI element (position ± size/2), for picking.
    bool ui_hit(SceneObject& obj, Vec2 px) const;
    // The UI element that a press at px lands on (the last hit in scene order is on top); empty when none.
    Ref<SceneObject> ui_target(Vec2 px);
    // The world object that a press at px lands on (the nearest solid collider under it); empty when none.
    Ref<SceneObject> world_target(Vec2 px);

    // ---- platform ----
    Prefs& prefs();  // opened on first use
    // Uniform integer in [min, max); max <= min gives min.
    int random_range(int min_inclusive, int max_exclusive);
    float random_value();  // [0, 1)
    void open_url(const std::string& url);
    Reachability reachability() const { return reach_; }
    void set_reachability(Reachability r) { reach_ = r; }
    DeviceOrientation orientation() const { return orientation_; }
    void set_orientation(DeviceOrientation o) { orientation_ = o; }

    // ---- services ----
    template <class S>
    S& service() {
        auto it = services_.find(typeid(S));
        if (it == services_.end()) {
            auto s = std::make_unique<S>(*this);
            S& r = *s;
            service_order_.push_back(s.get());
            services_.emplace(typeid(S), std::move(s));
            return r;
        }
        return static_cast<S&>(*it->second);
    }

    // ---- internal, used by SceneObject and Component ----
    void on_component_added(Component& c);
    void on_active_changed(SceneObject& obj);
    void on_reparented(SceneObject& obj, SceneObject* old_parent);
    void on_renamed(SceneObject& obj, const std::string& old_name);
    uint64_t next_object_id() { return ++object_ids_; }
    // Something may have made a waiting component ready to start (enabled, woken, activated, added).
    void note_start_due() { starts_due_ = true; }
    // A collider was added, a component was switched on or off or destroyed, or an object's active flag in the
    // hierarchy changed.
    void note_switch() { ++switches_; }
    // Keeps a removed component's memory until the frame ends (it may still be running).
    void retire(std::shared_ptr<Component> c);
    std::string describe(const Component& c, std::string_view callback) const;
    // Builds objects from a scene-file object description (used by the loader and instantiate).
    friend class SceneBuilder;
    // Wakes the components of a freshly created subtree (active ones now, inactive ones when activated).
    void wake(SceneObject& root);

private:
    struct DelayedCall {
        double due;
        uint64_t seq;
        std::weak_ptr<Component> target;
        std::string method;
    };
    struct RoutineSlot {
        std::weak_ptr<Component> owner;
        Routine::Handle handle;
        double due = 0;
        uint64_t frame = 0;  // the frame in which a one-frame wait began
        bool frame_wait = false;
    };
    struct PointerOp {
        enum Kind { Press, Move, Release, Click } kind;
        Vec2 pos;
        Ref<SceneObject> target;
    };
    struct Contact {
        uint64_t a, b, ga, gb;
        bool operator<(const Contact& o) const;
        bool operator==(const Contact& o) const = default;
    };

    void switch_scene();
    bool load_scene_file(const std::string& name);
    void run_starts();
    void run_contacts();
    void collect_boxes();  // the boxes of the enabled colliders on active objects, for contacts and presses
    void run_input();
    void run_updates();
    void run_delayed_calls();
    void run_routines();
    void resume(RoutineSlot& slot, bool first);
    void mark_destroyed(SceneObject& obj);
    void collect_components();
    void ui_press(Vec2 px);
    void ui_release(Vec2 px);
    void world_press(Vec2 px);
    void detach(SceneObject& obj, std::shared_ptr<SceneObject>& out);
    void commit_roots(std::vector<std::shared_ptr<SceneObject>> roots);

    EngineConfig cfg_;
    Registry registry_;
    Log log_;
    std::unique_ptr<Prefs> prefs_;
    std::mt19937 rng_;

    std::string scene_name_;
    std::string pending_scene_;
    std::string broken_scene_error_;
    std::map<std::string, ParsedFile> parsed_files_;
    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<std::shared_ptr<SceneObject>> kept_;
    std::vector<std::shared_ptr<SceneObject>> graveyard_;
    std::vector<std::shared_ptr<Component>> retired_;
    // A collider and what its box was made from: the box is made again only when the collider or its object's
    // transform changed.
    struct ColliderSlot {
        BoxCollider* col;
        SceneObject* obj;  // the collider's object, which never changes
        uint64_t transform_version = 0;
        uint64_t gen = 0;
        Vec3 center, size;
        uint32_t index = 0;   // of its box in the broad phase's list, while in_set
        bool in_set = false;  // its box is in that list
        bool trigger = false;
    };
    std::vector<ColliderSlot> colliders_;
    bool boxes_changed_ = true;
    bool box_list_dirty_ = true;  // colliders left the list: the boxes are listed again
    std::vector<Box> spare_boxes_;
    std::vector<uint32_t> changed_boxes_;  // boxes made again in the last collection, same list otherwise
    // Every component, in creation order, and the ones still to start, to update and to collide. Raw pointers
    // are safe: a destroyed component stays in the graveyard until these lists drop it at the next frame.
    std::vector<Component*> components_;
    std::vector<Component*> unstarted_;
    std::vector<Component*> updaters_;
    bool components_dirty_ = false;
    bool starts_due_ = false;  // run_starts has something to look at
    bool find_inactive_ = false;
    bool building_ = false;  // set while a scene file's objects are being created

    uint64_t frame_ = 0;
    double time_ = 0;
    float dt_;
    uint64_t object_ids_ = 0;
    uint64_t component_seq_ = 0;
    uint64_t call_seq_ = 0;
    uint64_t faults_ = 0;
    std::vector<DelayedCall> calls_;  // min-heap on (due, seq)
    std::vector<RoutineSlot> routines_;
    std::vector<Contact> contacts_;  // overlaps seen in the last contact phase, sorted
    std::vector<Contact> contacts_now_;  // this phase's overlaps while they are gathered
    std::unique_ptr<ObjectIndex> index_;       // objects of the scene and the kept-alive roots, by name
    std::unique_ptr<BroadPhase> broad_phase_;  // the boxes of the last contact phase, sorted for queries
    // Bumped by every call into game code: the contact phase's boxes still stand while it has not moved.
    uint64_t calls_into_game_ = 0;
    uint64_t boxes_built_at_ = ~uint64_t{0};
    // Counts note_switch(): while it stands, every collider with a box still has one.
    uint64_t switches_ = 0;
    uint64_t switches_at_boxes_ = ~uint64_t{0};

    Vec2 screen_;
    Vec2 pointer_{};
    bool held_ = false;
    bool cursor_visible_ = true;
    std::deque<PointerOp> pointer_ops_;
    Ref<SceneObject> pressed_obj_;
    Ref<SceneObject> ui_pressed_;
    Ref<SceneObject> ui_dragged_;

    Reachability reach_ = Reachability::ViaLocalAreaNetwork;
    DeviceOrientation orientation_ = DeviceOrientation::LandscapeLeft;

    std::map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<Service*> service_order_;
    Engine* previous_current_ = nullptr;
};

// Free helpers for game code: they act on Engine::current().
Ref<SceneObject> find(std::string_view name);
void debug_log(std::string_view text);

// Appends values to a text as their decimal digits, for log lines ("count i2 " + 4 -> "count i2 4").
std::string format_value(int v);
std::string format_value(long v);
std::string format_value(double v);
std::string format_value(float v);
std::string format_value(bool v);
inline std::string format_value(std::string_view v) { return std::string(v); }
inline std::string format_value(const std::string& v) { return v; }
inline std::string format_value(const char* v) { return v; }
template <class... A>
std::string cat(const A&... parts) {
    std::string out;
    ((out += format_value(parts)), ...);
    return out;
}

}  // namespace engine
