// The tween set of an engine: requests, replacement, stepping, completion messages.
#include <algorithm>
#include <array>
#include <cmath>

#include "running_index.hpp"
#include "text.hpp"
#include "tween/tween.hpp"

namespace tween {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The values serve as bit numbers in Request::given, as positions in key_names and, for kX to kZ,
// as indices into xyz. So kX must stay 0 with kY and kZ right after it, and more than 16 keys
// would need a wider `given`.
enum Key : uint8_t { kX, kY, kZ, kIsLocal, kSpeed, kTime, kEase, kLoop, kScale, kAmount, kOnComplete, kTarget, kKeys };

constexpr std::array<std::string_view, kKeys> key_names = {
    "x", "y", "z", "islocal", "speed", "time", "easetype", "looptype", "scale", "amount", "oncomplete",
    "oncompletetarget"};

// `out` is not set when the name is unknown, so the caller must not read it then.
bool key_from_name(std::string_view name, Key& out) {
    for (size_t i = 0; i < key_names.size(); ++i)
        if (detail::same_text(name, key_names[i])) {
            out = static_cast<Key>(i);
            return true;
        }
    return false;
}

const char* kind_name(Kind k) {
    switch (k) {
        case Kind::move_to: return "move_to";
        case Kind::scale_to: return "scale_to";
        case Kind::rotate_to: return "rotate_to";
        case Kind::rotate_by: return "rotate_by";
        case Kind::shake_rotation: return "shake_rotation";
    }
    return "tween";
}

// Compares ownership, not addresses, so it also works once the objects are gone, and a new object
// at a reused address does not match. Two empty pointers count as the same.
bool same_object(const std::weak_ptr<SceneObject>& a, const std::weak_ptr<SceneObject>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// An index other than 0 or 1 means z.
float& axis(Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
float axis(const Vec3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Shortest signed turn from `from` to `to`, in degrees within [-180, 180].
float short_turn(float from, float to) {
    // fmod leaves a value between -360 and 360, so one correction is enough. From 350 to 10: -340
    // becomes 20; from 10 to 350: 340 becomes -20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

// A request's keys after normalising: which keys were given and their values.
struct Tweener::Request {
    // One bit per Key. A bit is set only for an accepted value, so defaults can be told from given
    // values.
    uint16_t given = 0;
    float xyz[3] = {0, 0, 0};
    bool islocal = false;
    float speed = 0, time = 0;
    EaseType ease = EaseType::easeOutExpo;
    LoopType loop = LoopType::none;
    Vec3 scale{}, amount{};
    // The completion message and its target, kept apart as most requests have neither: a running tween then
    // stays small, and the tween list with it.
    struct Completion {
        std::string method;
        Ref<SceneObject> target;
    };
    // Null until a completion method or target is accepted.
    std::unique_ptr<Completion> completion;

    // Creates the block on first use, so the two completion keys may come in either order.
    Completion& done() {
        if (!completion) completion = std::make_unique<Completion>();
        return *completion;
    }
    const std::string& on_complete() const {
        static const std::string none;
        return completion ? completion->method : none;
    }
    const Ref<SceneObject>& target() const {
        static const Ref<SceneObject> none;
        return completion ? completion->target : none;
    }

    bool has(Key k) const { return (given >> k) & 1u; }

    // Compares just the given keys. A request with "time" 1 differs from one without it, though
    // both last 1 s. A NaN number never equals itself, so such a request replaces the running one.
    bool operator==(const Request& o) const {
        if (given != o.given) return false;
        for (int k = 0; k < kKeys; ++k) {
            if (!has(static_cast<Key>(k))) continue;
            switch (k) {
                case kX:
                case kY:
                case kZ:
                    if (xyz[k] != o.xyz[k]) return false;
                    break;
                case kIsLocal:
                    if (islocal != o.islocal) return false;
                    break;
                case kSpeed:
                    if (speed != o.speed) return false;
                    break;
                case kTime:
                    if (time != o.time) return false;
                    break;
                case kEase:
                    if (ease != o.ease) return false;
                    break;
                case kLoop:
                    if (loop != o.loop) return false;
                    break;
                case kScale:
                    if (!(scale == o.scale)) return false;
                    break;
                case kAmount:
                    if (!(amount == o.amount)) return false;
                    break;
                case kOnComplete:
                    if (on_complete() != o.on_complete()) return false;
                    break;
                case kTarget:
                    if (!same_object(target().weak(), o.target().weak())) return false;
                    break;
            }
        }
        return true;
    }
};

// Made by request(), filled in by begin() at its first step, and marked not live when it ends. A
// dead entry stays in the list until tween_phase() compacts it, so the positions held in the index
// remain right.
struct Tweener::Tween {
    Kind kind;
    bool live = true;
    bool begun = false;
    bool reverse = false;  // ping-pong: on the way back
    // Set at the first step.
    uint8_t axes = 0;  // the axes this tween writes; the others are left as they stand
    float duration = 0;
    // `end` need not equal from + delta: rotate_to keeps the given angle in `end` and the short
    // turn in `delta`, and a shake keeps its amplitudes in `delta`.
    Vec3 from{}, delta{}, end{};
    // Time since the start or, for loops, within the current cycle.
    double elapsed = 0;
    uint64_t object_id = 0;
    std::weak_ptr<SceneObject> object;
    SceneObject* raw = nullptr;  // valid while `object` has not expired and is not destroyed
    uint32_t* slot = nullptr;    // its place in the running index while live
    Request req;
};

namespace {

// Turns the argument list into a Request. When a key is repeated the last accepted value wins; a
// later value of the wrong kind leaves the earlier one in place.
Tweener::Request normalize(const Args& args, engine::Engine& engine, const SceneObject& obj, Kind kind) {
    Tweener::Request r;
    auto warn = [&](const std::string& key, const char* why) {
        engine.log().warning(engine::cat("tween ", kind_name(kind), " on \"", obj.name(), "\": key \"", key, "\" ",
                                         why, ", ignored"));
    };
    for (const Arg& a : args) {
        Key k;
        if (!key_from_name(a.key, k)) {
            warn(a.key, "is unknown");
            continue;
        }
        const Value& v = a.value;
        using VK = Value::Kind;
        bool ok = true;
        switch (k) {
            case kX:
            case kY:
            case kZ:
            case kSpeed:
            case kTime:
                if (v.kind() != VK::number) {
                    ok = false;
                    break;
                }
                if (k == kSpeed)
                    r.speed = v.number();
                else if (k == kTime)
                    r.time = v.number();
                else
                    r.xyz[k] = v.number();
                break;
            // A number is taken as a flag too: 0 is false, anything else true.
            case kIsLocal:
                if (v.kind() == VK::boolean)
                    r.islocal = v.boolean();
                else if (v.kind() == VK::number)
                    r.islocal = v.number() != 0;
                else
                    ok = false;
                break;
            // A number must be whole and within the enum: 17 selects easeOutExpo, 17.5 is refused,
            // and NaN fails the comparisons.
            case kEase:
                if (v.kind() == VK::ease)
                    r.ease = v.ease();
                else if (v.kind() == VK::text)
                    ok = ease_from_name(v.text(), r.ease);
                else if (v.kind() == VK::number && v.number() >= 0 &&
                         v.number() <= static_cast<float>(EaseType::punch) && std::floor(v.number()) == v.number())
                    r.ease = static_cast<EaseType>(static_cast<int>(v.number()));
                else
                    ok = false;
                break;
            case kLoop:
                if (v.kind() == VK::loop)
                    r.loop = v.loop();
                else if (v.kind() == VK::text)
                    ok = loop_from_name(v.text(), r.loop);
                else if (v.kind() == VK::number && (v.number() == 0 || v.number() == 1 || v.number() == 2))
                    r.loop = static_cast<LoopType>(static_cast<int>(v.number()));
                else
                    ok = false;
                break;
            case kScale:
            case kAmount:
                if (v.kind() != VK::vector) {
                    ok = false;
                    break;
                }
                (k == kScale ? r.scale : r.amount) = v.vector();
                break;
            case kOnComplete:
                if (v.kind() != VK::text) {
                    ok = false;
                    break;
                }
                r.done().method = v.text();
                break;
            case kTarget:
                if (v.kind() != VK::object) {
                    ok = false;
                    break;
                }
                r.done().target = v.object();
                break;
            // Not a key; key_from_name() never yields it.
            case kKeys:
                break;
        }
        if (!ok) {
            warn(a.key, "has a value of the wrong kind");
            continue;
        }
        r.given = static_cast<uint16_t>(r.given | (1u << k));
    }
    // Tested after all keys are read, and negated so that NaN is refused too. With the bit
    // cleared, begin() falls back to "time" or the default, and operator== sees the request as one
    // without a speed.
    if (r.has(kSpeed) && !(r.speed > 0)) {
        warn("speed", "is not above 0");
        r.given = static_cast<uint16_t>(r.given & ~(1u << kSpeed));
        r.speed = 0;
    }
    return r;
}

}  // namespace

Tweener::Tweener(engine::Engine& engine) : engine_(engine), running_(std::make_unique<detail::RunningIndex>()) {
    tweens_.reserve(64);
    messages_.reserve(16);
    sending_.reserve(16);
}

// Defined here because Tween and RunningIndex must be complete types to be destroyed.
Tweener::~Tweener() = default;

// Leaves the entry in the list. Releasing the last slot erases the object's slots, so the pointer
// must be cleared and not used again.
void Tweener::end(Tween& t) {
    t.live = false;
    if (t.slot) running_->release(t.object_id, *t.slot);
    t.slot = nullptr;
}

void Tweener::request(Kind kind, SceneObject& target, const Args& args) {
    Request r = normalize(args, engine_, target, kind);
    const uint64_t id = target.id();
    // A reference into the index, which stays valid while the list grows below.
    uint32_t& slot = running_->slot(id, kind);
    if (slot) {
        Tween& running = tweens_[slot - 1];
        // The running tween keeps its progress, so repeating the same request each frame does not
        // restart it.
        if (running.req == r) return;  // identical to the running one: dropped
        // end() is not used here: it could erase the object's slots while `slot` still refers to
        // them, and the new tween takes over the same slot.
        running.live = false;          // replaced, without its message
        running.slot = nullptr;
        running.object.reset();  // let go of the object now, while it is at hand, not when the list is compacted
    }
    Tween t;
    t.kind = kind;
    t.object_id = id;
    // A weak pointer, so a tween does not keep its object alive.
    t.object = target.weak_from_this();
    t.raw = &target;
    t.req = std::move(r);
    t.slot = &slot;
    tweens_.push_back(std::move(t));
    // Stored as position + 1 because 0 means none: the first tween in the list gets 1.
    slot = static_cast<uint32_t>(tweens_.size());
}

void Tweener::stop(SceneObject& target) {
    const uint64_t id = target.id();
    // find() and not slot(), so that stopping an object without tweens adds no entry to the index.
    if (detail::RunningIndex::Slots* found = running_->find(id)) {
        const detail::RunningIndex::Slots slots = *found;  // ending the last one drops the object's slots
        for (uint32_t s : slots)
            if (s) {
                // The list does not shrink here, so the remaining positions in the copy stay
                // right. A message already queued is not withdrawn.
                end(tweens_[s - 1]);
                tweens_[s - 1].object.reset();
            }
    }
}

size_t Tweener::running() const {
    size_t n = 0;
    // Dead entries may wait in the list for the next step, so its size is not the answer.
    // `expired` must be tested before `raw` is followed.
    for (const Tween& t : tweens_)
        if (t.live && !t.object.expired() && !t.raw->destroyed()) ++n;
    return n;
}

namespace {

// Must pick the same space as apply() for each kind, or the undriven axes would be written back in
// the wrong one. Scale and rotate_by are local whatever "islocal" says.
Vec3 read(Kind kind, bool islocal, const SceneObject& obj) {
    switch (kind) {
        case Kind::move_to: return islocal ? obj.local_position() : obj.position();
        case Kind::scale_to: return obj.local_scale();
        case Kind::rotate_to:
        case Kind::shake_rotation: return islocal ? obj.local_euler() : obj.euler();
        case Kind::rotate_by: return obj.local_euler();
    }
    return {};
}

}  // namespace

void Tweener::apply(const Tween& t, SceneObject& obj, Vec3 v) {
    // A tween without driven axes writes nothing but still runs its time and sends its message.
    if (t.axes == 0) return;
    // 7 is all three axis bits; then there is nothing to keep from the object.
    if (t.axes != 7) {
        // Read afresh at each step, so changes game code makes to the other axes survive. With
        // axes = 1, only x comes from v.
        Vec3 cur = read(t.kind, t.req.islocal, obj);
        for (int i = 0; i < 3; ++i)
            if (t.axes & (1u << i)) axis(cur, i) = axis(v, i);
        v = cur;
    }
    switch (t.kind) {
        case Kind::move_to:
            if (t.req.islocal)
                obj.set_local_position(v);
            else
                obj.set_position(v);
            break;
        case Kind::scale_to: obj.set_local_scale(v); break;
        case Kind::rotate_to:
        case Kind::shake_rotation:
            if (t.req.islocal)
                obj.set_local_euler(v);
            else
                obj.set_euler(v);
            break;
        case Kind::rotate_by: obj.set_local_euler(v); break;
    }
}

// Start values are read here, at the tween's first step, not at the request.
void Tweener::begin(Tween& t, SceneObject& obj) {
    const Request& r = t.req;
    const Vec3 from = read(t.kind, r.islocal, obj);
    Vec3 delta{}, end = from;
    unsigned axes = 0;
    // Bit i stands for axis i, the order axis() uses.
    for (int i = 0; i < 3; ++i)
        if (r.has(static_cast<Key>(kX + i))) axes |= 1u << i;
    switch (t.kind) {
        case Kind::move_to:
        case Kind::scale_to:
            if (t.kind == Kind::scale_to && r.has(kScale)) {
                // Set first so that single axes can override it: "scale" (2, 2, 2) with "x" 3
                // gives (3, 2, 2).
                end = r.scale;
                axes = 7;
            }
            for (int i = 0; i < 3; ++i)
                if (r.has(static_cast<Key>(kX + i))) axis(end, i) = r.xyz[i];
            // Axes not given have end = from and add nothing to the distance. A move by 3 in x and
            // 4 in y is 5 long, so "speed" 5 takes 1 s.
            delta = end - from;
            break;
        case Kind::rotate_to:
            for (int i = 0; i < 3; ++i)
                if (r.has(static_cast<Key>(kX + i))) {
                    // From 350 to 10 the turn is 20, so the steps run up towards 370 and a
                    // once-tween's last step writes 10.
                    axis(end, i) = r.xyz[i];
                    axis(delta, i) = short_turn(axis(from, i), r.xyz[i]);
                }
            break;
        case Kind::rotate_by:
            // Not shortened like rotate_to: 0.25 turns by 90 degrees, 2 by 720.
            for (int i = 0; i < 3; ++i)
                if (r.has(static_cast<Key>(kX + i))) axis(delta, i) = r.xyz[i] * 360.0f;
            end = from + delta;
            break;
        case Kind::shake_rotation:
            // For a shake, delta is the largest offset per axis; "x", "y" and "z" override parts
            // of "amount".
            delta = r.has(kAmount) ? r.amount : Vec3{};
            for (int i = 0; i < 3; ++i)
                if (r.has(static_cast<Key>(kX + i))) axis(delta, i) = r.xyz[i];
            // Rebuilt from the amplitudes, as "amount" drives axes without their keys and an
            // amplitude of 0 drives none.
            axes = 0;
            for (int i = 0; i < 3; ++i)
                if (axis(delta, i) != 0) axes |= 1u << i;
            break;  // ends where it began
    }
    float duration = 1.0f;
    // normalize() let only a speed above 0 keep its bit, so this does not divide by zero.
    if (r.has(kSpeed))
        duration = engine::length(delta) / r.speed;
    else if (r.has(kTime))
        duration = r.time;
    // A negative "time" also becomes 0, which ends a once-tween at its first step.
    if (!(duration > 0)) duration = 0;  // also NaN
    t.axes = static_cast<uint8_t>(axes);
    t.from = from;
    t.delta = delta;
    t.end = end;
    t.duration = duration;
    t.begun = true;
}

// Steps each live tween in request order, then compacts the list, then sends messages. Compacting
// must come before the messages, because their handlers may call request() or stop(), which look
// tweens up by position.
void Tweener::tween_phase() {
    const float dt = engine_.delta_time();
    bool removed = false;
    // Ended tweens are only marked in this loop; erasing them here would shift the positions held
    // in the index.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (!t.live) {
            removed = true;
            continue;
        }
        // `raw` may dangle once the object has expired, so the order of the two tests matters.
        if (t.object.expired() || t.raw->destroyed()) {
            end(t);
            removed = true;
            continue;
        }
        SceneObject& obj = *t.raw;
        if (!t.begun) begin(t, obj);
        // Added after begin(), so the first step already advances by this frame's time.
        t.elapsed += dt;

        float p;
        if (t.req.loop == LoopType::none) {
            // Also catches a duration of 0, so the division below is not reached with it.
            if (t.elapsed >= t.duration) {
                apply(t, obj, t.end);
                // Frees the slot but not the entry, so the request can still be read for the
                // message.
                end(t);
                removed = true;
                if (!t.req.on_complete().empty()) {
                    // The key decides, not the value: an empty Ref given as target is used as it
                    // is and does not fall back to the tweened object.
                    Ref<SceneObject> to = t.req.has(kTarget) ? t.req.target() : Ref<SceneObject>(t.object.lock());
                    messages_.push_back({std::move(to), std::move(t.req.completion->method)});
                }
                continue;
            }
            p = static_cast<float>(t.elapsed / t.duration);
        } else if (t.duration <= 0) {
            // A loop without duration stays at the far end of its path, with no division by zero.
            p = 1;
        } else {
            if (t.elapsed >= t.duration) {
                // A long frame may pass several cycles. With duration 1, elapsed 2.5 is 2 cycles
                // with 0.5 left, and the ping-pong direction stays, as two turns cancel out; 1.5
                // is one cycle and flips it.
                double cycles = std::floor(t.elapsed / t.duration);
                t.elapsed -= cycles * t.duration;
                // Rounding in the subtraction can leave a value just outside the cycle.
                if (t.elapsed < 0 || t.elapsed >= t.duration) t.elapsed = 0;
                if (t.req.loop == LoopType::pingPong && std::fmod(cycles, 2.0) == 1.0) t.reverse = !t.reverse;
            }
            p = static_cast<float>(t.elapsed / t.duration);
            // Flipped before the ease, so the way back passes the same points: 0.25 into it reads
            // the curve at 0.75.
            if (t.reverse) p = 1 - p;
        }

        // Can lie outside 0..1 for back, elastic and similar eases, which carries the object past
        // its ends.
        const float e = ease(t.req.ease, p);
        Vec3 v;
        if (t.kind == Kind::shake_rotation) {
            // Random offsets within the amount, dying away as the ease runs up to 1.
            const float left = 1 - e;
            v = t.from;
            for (int a = 0; a < 3; ++a) {
                float amount = axis(t.delta, a);
                // Offsets start from the stored rotation each step, so they do not pile up. With
                // amount 10 and an ease value of 0.25, the offset is at most 7.5 either way. Axes
                // without an amount draw no random number.
                if (amount != 0) axis(v, a) += amount * left * (engine_.random_value() * 2 - 1);
            }
        } else {
            v = {t.from.x + t.delta.x * e, t.from.y + t.delta.y * e, t.from.z + t.delta.z * e};
        }
        apply(t, obj, v);
    }
    if (removed) {
        // Keeps the order of the survivors, on which the message order depends.
        std::erase_if(tweens_, [](const Tween& t) { return !t.live; });
        // Every entry left is live and so has a slot. If the first of three was erased, the other
        // two now store 1 and 2.
        for (size_t i = 0; i < tweens_.size(); ++i) *tweens_[i].slot = static_cast<uint32_t>(i + 1);
    }

    // Messages go out after every tween has stepped; they may request or stop tweens freely.
    std::swap(messages_, sending_);
    for (Message& m : sending_) {
        // The target is followed inside the guarded call, as an earlier message may have destroyed
        // it.
        engine_.guard(engine::cat("completion message \"", m.method, "\""),
                      [&m] { m.target->send_message(m.method); });
    }
    // Keeps its capacity, and the swap hands the buffer back for the next step.
    sending_.clear();
}

// ---- requests ----

namespace {

// The tween set is found through the object's own engine, so there is no global state. checked()
// throws before anything is recorded.
void add(Kind kind, const Ref<SceneObject>& target, const Args& args) {
    SceneObject& obj = target.checked();
    obj.engine().service<Tweener>().request(kind, obj, args);
}

}  // namespace

// These only record the request; start values and duration are worked out in begin() at the next
// step.
void move_to(const Ref<SceneObject>& target, Args args) { add(Kind::move_to, target, args); }
void scale_to(const Ref<SceneObject>& target, Args args) { add(Kind::scale_to, target, args); }
void rotate_to(const Ref<SceneObject>& target, Args args) { add(Kind::rotate_to, target, args); }
void rotate_by(const Ref<SceneObject>& target, Args args) { add(Kind::rotate_by, target, args); }
void shake_rotation(const Ref<SceneObject>& target, Args args) { add(Kind::shake_rotation, target, args); }

// Acts at once, unlike the requests above, and the object keeps the values last written.
void stop(const Ref<SceneObject>& target) {
    SceneObject& obj = target.checked();
    obj.engine().service<Tweener>().stop(obj);
}

}  // namespace tween
