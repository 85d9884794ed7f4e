// Trigger contacts: overlaps that began since the last contact phase.
#include <algorithm>
#include <iterator>

#include "box_shape.hpp"
#include "dispatch.hpp"
#include "engine/engine.hpp"

namespace engine {

bool Engine::Contact::operator<(const Contact& o) const {
    if (a != o.a) return a < o.a;
    if (b != o.b) return b < o.b;
    if (ga != o.ga) return ga < o.ga;
    return gb < o.gb;
}

void Engine::run_contacts() {
    thread_local std::vector<Box> boxes;
    boxes.clear();
    for (BoxCollider* bc : colliders_) {
        if (bc->destroyed() || !bc->enabled() || !bc->object().active_in_hierarchy()) continue;
        boxes.push_back(make_box(*bc));
    }
    // Only pairs with a trigger count: each trigger against every box, bounds first, then the exact test.
    thread_local std::vector<size_t> triggers;
    triggers.clear();
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].trigger) triggers.push_back(i);
    std::vector<Contact> now;
    for (size_t t : triggers) {
        const Box& p = boxes[t];
        for (size_t j = 0; j < boxes.size(); ++j) {
            const Box& q = boxes[j];
            if (q.trigger && j <= t) continue;  // a pair of triggers is met once
            if (p.hi.x <= q.lo.x || q.hi.x <= p.lo.x || p.hi.y <= q.lo.y || q.hi.y <= p.lo.y ||
                p.hi.z <= q.lo.z || q.hi.z <= p.lo.z)
                continue;
            if (&p.col->object() == &q.col->object()) continue;
            if (!(p.aligned && q.aligned) && !overlap(p, q)) continue;
            const Box& a = p.id < q.id ? p : q;
            const Box& b = p.id < q.id ? q : p;
            now.push_back({a.id, b.id, a.gen, b.gen});
        }
    }
    std::sort(now.begin(), now.end());
    if (now == contacts_) return;
    std::vector<Contact> fresh;
    std::set_difference(now.begin(), now.end(), contacts_.begin(), contacts_.end(), std::back_inserter(fresh));
    contacts_ = std::move(now);
    if (fresh.empty()) return;

    auto collider_by_id = [&](uint64_t id) -> std::shared_ptr<BoxCollider> {
        for (const Box& b : boxes)
            if (b.id == id) return std::static_pointer_cast<BoxCollider>(b.col->shared_from_this());
        return nullptr;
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
