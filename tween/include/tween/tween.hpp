#pragma once
// The tweening package: key-value requests that move, scale and turn scene
// objects over time, with eases, loops and completion messages by method name.
//
//   tween::move_to(find("cenet"), {{"x", -2.88}, {"islocal", true}, {"speed", 3},
//                                  {"easetype", "linear"}, {"oncomplete", "tyrestop"},
//                                  {"oncompletetarget", game_object()}});
//
// Keys (matched without regard to case): "x", "y", "z", "islocal", "speed", "time",
// "easetype", "looptype", "scale", "amount", "onComplete", "onCompleteTarget".
// Every number is stored as a float (round to nearest). Eases and loop types are
// enum values, names in any case or enum numbers (loop type 2 is ping-pong).
// Unknown keys, values of the wrong kind and a speed not above 0 are ignored with
// a warning in the engine's log.
//
// Defaults: neither "speed" nor "time" -> 1 s; no "easetype" -> easeOutExpo;
// no "islocal" -> world space (move, rotate-to, shake); no "looptype" -> once.
// "speed" wins over "time" when both are given.
//
// Timing. A request never acts inside the call that makes it. It is accepted (or
// dropped, or replaces a running tween) at once, in the order requests are made,
// and takes effect at the first tween step after it. That step reads the start
// values from the object as it stands then (game code may still move or re-parent
// the object after the request in the same frame), computes the duration from
// "speed" over the distance from those start values, and advances the tween by
// that frame's time. A distance of zero gives a duration of zero: the tween ends
// in that step through the normal path, message included.
//
// Values. Each step writes only the axes the tween drives (the given ones; all
// three for "scale"); the others are left as they stand. A once-tween's last step
// (elapsed >= duration) writes the float target of each driven axis as it is,
// not start + change x ease(1).
//
// Messages. When a once-tween ends, "onCompleteTarget" (default: the tweened
// object) gets send_message("onComplete"). Messages go out after every tween has
// stepped, in the order the tweens were requested; a tween that ended in this step
// has ended, so its message goes out even if an earlier message stops its object.
// Loops never end. A message target that is gone by then is an error in the log.
//
// Replacement. A request on an object that has a running tween of the same kind
// (move-to, scale-to, rotate-to, rotate-by, shake) replaces it, without its
// message, unless both requests are identical (same keys, same values after
// normalising, same completion method and target): then the new one is dropped.
// Requests made earlier in the same frame count as running.
//
// Operations:
// - move_to: "x"/"y"/"z" in world space, or the parent's space with "islocal".
// - scale_to: local scale; "scale" (Vec3) sets all axes, "x"/"y"/"z" override axes.
// - rotate_to: Euler degrees, world unless "islocal"; each axis goes the short way
//   round (at most 180 degrees) and ends on the given angle itself. "speed" is in
//   degrees per second over the length of the per-axis turns.
// - rotate_by: "x"/"y"/"z" in whole turns (x 360 degrees) added to the local Euler
//   angles (the object's own axes); ends at start + turns x 360.
// - shake_rotation: random offsets within +-"amount" degrees per axis (engine
//   random numbers), scaled by 1 - ease(progress) so they die away; ends on the
//   start rotation. Local Euler with "islocal", world otherwise.
// - stop: ends every tween of the object (not of its children) where it stands,
//   including requests not yet stepped, without messages. Later requests are unaffected.
// Loops: "loop" starts each cycle again from the start values; "pingPong" runs
// start -> end -> start, each leg the full duration, the way back retracing the eased path.
//
// Ownership: tweens belong to their object and are dropped when it is destroyed
// (also by a scene switch); tweens of kept-alive objects go on.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/engine.hpp"

namespace tween {

namespace detail {
class RunningIndex;
}

enum class EaseType {
    linear, easeInQuad, easeOutQuad, easeInOutQuad, easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint, easeInOutQuint, easeInSine, easeOutSine,
    easeInOutSine, easeInExpo, easeOutExpo, easeInOutExpo, easeInCirc, easeOutCirc, easeInOutCirc, easeInBack,
    easeOutBack, easeInOutBack, easeInElastic, easeOutElastic, easeInOutElastic, easeInBounce, easeOutBounce,
    easeInOutBounce, spring, punch
};
enum class LoopType { none = 0, loop = 1, pingPong = 2 };

// A value of a request: any number (stored as float32), bool, text, Vec3, ease, loop, object. A value reads as
// the default of any other kind (0, false, "", a zero vector, linear, none, an empty Ref).
class Value {
public:
    enum class Kind { number, boolean, text, vector, ease, loop, object };

    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
    Value(N n) : v_(static_cast<float>(n)) {}
    Value(bool b) : v_(b) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(engine::Vec3 v) : v_(v) {}
    Value(EaseType e) : v_(e) {}
    Value(LoopType l) : v_(l) {}
    Value(engine::Ref<engine::SceneObject> o) : v_(std::move(o)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    float number() const { return get<float>(0.0f); }
    bool boolean() const { return get<bool>(false); }
    const std::string& text() const {
        static const std::string none;
        return get<std::string>(none);
    }
    engine::Vec3 vector() const { return get<engine::Vec3>(engine::Vec3{}); }
    EaseType ease() const { return get<EaseType>(EaseType::linear); }
    LoopType loop() const { return get<LoopType>(LoopType::none); }
    const engine::Ref<engine::SceneObject>& object() const {
        static const engine::Ref<engine::SceneObject> none;
        return get<engine::Ref<engine::SceneObject>>(none);
    }

private:
    template <class T>
    const T& get(const T& fallback) const {
        const T* p = std::get_if<T>(&v_);
        return p ? *p : fallback;
    }
    // In the order of Kind.
    std::variant<float, bool, std::string, engine::Vec3, EaseType, LoopType, engine::Ref<engine::SceneObject>> v_;
};

struct Arg {
    std::string key;  // matched without regard to case
    Value value;
};
using Args = std::vector<Arg>;

// A request on an empty or destroyed Ref throws engine::Missing.
void move_to(const engine::Ref<engine::SceneObject>& target, Args args);
void scale_to(const engine::Ref<engine::SceneObject>& target, Args args);
void rotate_to(const engine::Ref<engine::SceneObject>& target, Args args);
void rotate_by(const engine::Ref<engine::SceneObject>& target, Args args);
void shake_rotation(const engine::Ref<engine::SceneObject>& target, Args args);
void stop(const engine::Ref<engine::SceneObject>& target);  // all tweens of that object, not its children

// The ease curve: 0 at t <= 0, 1 at t >= 1.
float ease(EaseType type, float t);
// Name lookup without regard to case ("linear", "easeoutexpo"); false when unknown.
bool ease_from_name(std::string_view name, EaseType& out);
bool loop_from_name(std::string_view name, LoopType& out);

enum class Kind : uint8_t { move_to, scale_to, rotate_to, rotate_by, shake_rotation };

// The per-engine tween set (engine.service<tween::Tweener>()), stepped in the
// frame's tween phase.
class Tweener : public engine::Service {
public:
    explicit Tweener(engine::Engine& engine);
    ~Tweener() override;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    void request(Kind kind, engine::SceneObject& target, const Args& args);
    void stop(engine::SceneObject& target);
    void tween_phase() override;

    // Tweens accepted and not yet ended, stopped, replaced or dropped with their object.
    size_t running() const;

    struct Request;  // a request's keys after normalising (internal)
    struct Tween;    // (internal)

private:
    struct Message {
        engine::Ref<engine::SceneObject> target;
        std::string method;
    };
    void begin(Tween& t, engine::SceneObject& obj);
    void apply(const Tween& t, engine::SceneObject& obj, engine::Vec3 v);
    void end(Tween& t);  // ends a live tween and frees its place in the running index

    engine::Engine& engine_;
    std::vector<Tween> tweens_;
    std::unique_ptr<detail::RunningIndex> running_;
    std::vector<Message> messages_;
    std::vector<Message> sending_;
};

}  // namespace tween
