#pragma once
// A fixture with one engine, objects made on the fly and a receiver component
// for completion messages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "tween/tween.hpp"

namespace tweentest {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

// Receives the completion messages "done" and "other"; each call is written to
// the journal as "<object>.<method>" and runs an optional hook.
class Receiver : public engine::Component {
public:
    static void describe(engine::ScriptClass<Receiver>& c) {
        c.method("done", &Receiver::done).method("other", &Receiver::other);
    }
    bool wants_update() const override { return false; }

    void done() { note("done", on_done); }
    void other() { note("other", on_other); }

    std::vector<std::string>* journal = nullptr;
    std::function<void()> on_done, on_other;
    int calls = 0;

private:
    void note(const char* what, const std::function<void()>& hook) {
        ++calls;
        if (journal) journal->push_back(object().name() + "." + what);
        if (hook) hook();
    }
};

// A component with a method of another name only: it must not receive "done".
class Bystander : public engine::Component {
public:
    static void describe(engine::ScriptClass<Bystander>& c) { c.method("elsewhere", &Bystander::elsewhere); }
    bool wants_update() const override { return false; }
    void elsewhere() { ++calls; }
    int calls = 0;
};

inline bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class TweenTest : public ::testing::Test {
protected:
    explicit TweenTest(engine::EngineConfig cfg = {}) : engine(std::move(cfg)) {
        engine.registry().add<Receiver>("Receiver");
        engine.registry().add<Bystander>("Bystander");
    }

    Ref<SceneObject> make(const std::string& name, Vec3 local = {}, const Ref<SceneObject>& parent = {}) {
        auto obj = engine.create_object(name, parent);
        obj->set_local_position(local);
        return obj;
    }
    Receiver& receiver(const Ref<SceneObject>& obj) {
        auto& r = obj->add<Receiver>();
        r.journal = &journal;
        return r;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    // Steps until `done` holds; returns the number of frames stepped (max + 1 when it never held).
    int frames_until(const std::function<bool()>& done, int max = 100000) {
        for (int i = 1; i <= max; ++i) {
            engine.step();
            if (done()) return i;
        }
        return max + 1;
    }
    size_t running() { return engine.service<tween::Tweener>().running(); }

    engine::Engine engine;
    std::vector<std::string> journal;
};

}  // namespace tweentest
