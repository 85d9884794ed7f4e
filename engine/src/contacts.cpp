// Trigger contacts: overlaps that began since the last contact phase.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "broad_phase.hpp"
#include "dispatch.hpp"
#include "engine/engine.hpp"

namespace engine {

namespace {
bool same_bits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
}  // namespace

void Engine::collect_boxes() {
    BroadPhase& broad = *broad_phase_;
    std::vector<Box>& boxes = broad.boxes();
    bool listed = box_list_dirty_;  // which colliders have boxes changed
    bool changed = false;
    box_list_dirty_ = false;
    changed_boxes_.clear();
    auto remember = [](ColliderSlot& s, const BoxCollider& bc, uint64_t version) {
        s.transform_version = version;
        s.gen = bc.generation();
        s.center = bc.center;
        s.size = bc.size;
        s.trigger = bc.is_trigger;
    };
    // Nothing was switched since the last collection: every collider with a box is still on, and every other one
    // still off.
    const bool still_on = switches_at_boxes_ == switches_;
    switches_at_boxes_ = switches_;
    auto visit = [&](ColliderSlot& s, auto still) {
        BoxCollider& bc = *s.col;
        if (still) {
            if (!s.in_set) return;
        } else {
            if (bc.destroyed() || !bc.enabled() || !s.obj->active_in_hierarchy()) {
                if (s.in_set) listed = true;
                s.in_set = false;
                return;
            }
            if (!s.in_set) {
                listed = true;  // made below
                return;
            }
        }
        // A box stands while its object's transform and the collider's own fields are as they were.
        const uint64_t version = s.obj->transform_version();
        if (s.transform_version != version || s.gen != bc.generation() || s.trigger != bc.is_trigger ||
            !same_bits(s.center, bc.center) || !same_bits(s.size, bc.size)) {
            reshape_box(bc, *s.obj, boxes[s.index]);
            remember(s, bc, version);
            changed_boxes_.push_back(s.index);
            changed = true;
        }
    };
    if (still_on)
        for (ColliderSlot& s : colliders_) visit(s, std::true_type{});
    else
        for (ColliderSlot& s : colliders_) visit(s, std::false_type{});
    boxes_built_at_ = calls_into_game_;
    if (listed) {
        // The boxes in collider order (ascending ids): the standing ones moved over, the new ones made.
        spare_boxes_.clear();
        for (ColliderSlot& s : colliders_) {
            BoxCollider& bc = *s.col;
            if (s.in_set) {
                spare_boxes_.push_back(boxes[s.index]);
            } else if (!bc.destroyed() && bc.enabled() && bc.object().active_in_hierarchy()) {
                spare_boxes_.push_back(make_box(bc));
                remember(s, bc, bc.object().transform_version());
                s.in_set = true;
            } else {
                continue;
            }
            s.index = static_cast<uint32_t>(spare_boxes_.size() - 1);
        }
        boxes.swap(spare_boxes_);
        changed = true;
    }
    if (!changed) return;
    boxes_changed_ = true;
    if (listed)
        broad.update();
    else
        broad.update(changed_boxes_);
}

bool Engine::Contact::operator<(const Contact& o) const {
    if (a != o.a) return a < o.a;
    if (b != o.b) return b < o.b;
    if (ga != o.ga) return ga < o.ga;
    return gb < o.gb;
}

void Engine::run_contacts() {
    collect_boxes();
    // The same boxes meet as they did when the contacts were last found.
    if (!boxes_changed_) return;
    boxes_changed_ = false;
    BroadPhase& broad = *broad_phase_;
    const std::vector<Box>& boxes = broad.boxes();
    // Only pairs with a trigger count: the broad phase finds those whose bounds meet, then the exact test.
    std::vector<Contact>& now = contacts_now_;  // storage kept between frames
    now.clear();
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
    contacts_.swap(now);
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
