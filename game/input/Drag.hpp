#pragma once
// The component of every draggable piece: the piece follows the pointer while it
// is held and jumps back to where it was pressed on release. A drop zone takes a
// piece by removing this component. Also switches the level's hint hands by the
// level marker GameManager::i.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/components.hpp"
#include "engine/registry.hpp"

class Drag : public engine::Component {
public:
    // A list of parameterless callbacks. subscribe() returns a token that unsubscribe() takes.
    class Event {
    public:
        using Callback = std::function<void()>;
        uint64_t subscribe(Callback cb) {
            callbacks_.emplace_back(++last_id_, std::move(cb));
            return last_id_;
        }
        void unsubscribe(uint64_t token) {
            std::erase_if(callbacks_, [token](const auto& c) { return c.first == token; });
        }
        bool empty() const { return callbacks_.empty(); }
        // Runs a copy of the list, so a callback may subscribe or unsubscribe.
        void raise() const {
            auto copy = callbacks_;
            for (auto& c : copy) c.second();
        }

    private:
        std::vector<std::pair<uint64_t, Callback>> callbacks_;
        uint64_t last_id_ = 0;
    };

private:
    engine::Vec3 screenPoint{};  // only its z is read: the pointer's depth
    engine::Vec3 offset{};       // piece minus pointer world point at the press

public:
    Event ActionDownEvent;
    Event ActionMoveEvent;
    Event ActionUpEvent;

    static void describe(engine::ScriptClass<Drag>& c);
    void on_pointer_down() override;
    void on_pointer_drag() override;
    void on_pointer_up() override;
    bool wants_update() const override { return false; }

private:
    engine::Vec3 pointer_world() const;
};
