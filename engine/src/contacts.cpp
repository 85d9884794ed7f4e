// Trigger contacts: overlaps that began since the last contact phase.
#include <algorithm>
#include <iterator>

#include "broad_phase.hpp"
#include "dispatch.hpp"
#include "engine/engine.hpp"

namespace engine {

void Engine::collect_boxes() {
    BroadPhase& broad = *broad_phase_;
    std::vector<Box>& boxes = broad.boxes();
    boxes.clear();
    for (BoxCollider* bc : colliders_) {
        if (bc->destroyed() || !bc->enabled() || !bc->object().active_in_hierarchy()) continue;
        boxes.push_back(make_box(*bc));
    }
    broad.update();
    boxes_built_at_ = calls_into_game_;
}

bool Engine::Contact::operator<(const Contact& o) const {
    if (a != o.a) return a < o.a;
    if (b != o.b) return b < o.b;
    if (ga != o.ga) return ga < o.ga;
    return gb < o.gb;
}

void Engine::run_contacts() {
    collect_boxes();
    BroadPhase& broad = *broad_phase_;
    const std::vector<Box>& boxes = broad.boxes();
    // Only pairs with a trigger count: the broad phase finds those whose bounds meet, then the exact test.
    std::vector<Contact> now;
    broad.for_each_pair([&](uint32_t i, uint32_t j) {
        const Box& p = boxes[i];
        const Box& q = boxes[j];
        if (&p.col->object() == &q.col->object()) return;
        if (!(p.aligned && q.aligned) && !overlap(p, q)) return;
        const Box& a = p.id < q.id ? p : q;
        const Box& b = p.id < q.id ? q : p;
        now.push_back({a.id, b.id, a.gen, b.gen});
    });
    std::sort(now.begin(), now.end());
    if (now == contacts_) return;
    std::vector<Contact> fresh;
    std::set_difference(now.begin(), now.end(), contacts_.begin(), contacts_.end(), std::back_inserter(fresh));
    contacts_ = std::move(now);
    if (fresh.empty()) return;

    // The boxes follow the collider list, which is in creation order: ascending ids.
    auto collider_by_id = [&](uint64_t id) -> std::shared_ptr<BoxCollider> {
        auto it = std::lower_bound(boxes.begin(), boxes.end(), id, [](const Box& b, uint64_t v) { return b.id < v; });
        if (it == boxes.end() || it->id != id) return nullptr;
        return std::static_pointer_cast<BoxCollider>(it->col->shared_from_this());
    };
    for (const Contact& c : fresh) {
        auto a = collider_by_id(c.a);
        auto b = collider_by_id(c.b);
        // Each side hears of the other, the lower-numbered collider's object first.
        for (int side = 0; side < 2; ++side) {
            auto& self = side == 0 ? a : b;
            auto& other = side == 0 ? b : a;
            if (!self || !other || self->destroyed() || other->destroyed()) continue;
            Ref<BoxCollider> other_ref(other);
            for_components(self->object(), [&](Component& comp) {
                guard_call(comp, "on_trigger_enter", [&comp, &other_ref] { comp.on_trigger_enter(other_ref); });
            });
        }
    }
}

}  // namespace engine
