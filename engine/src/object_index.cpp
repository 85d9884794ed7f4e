// The index of objects by name and of the holders of engine-searched components.
#include "object_index.hpp"

#include <algorithm>

#include "engine/components.hpp"

namespace engine {

void ObjectIndex::add_tree(SceneObject& root) {
    // Set before the components are visited, because component_added ignores objects that are not
    // indexed.
    root.indexed_ = true;
    // Stamps rise in the order of the children lists, which lets before() compare siblings without
    // searching their list.
    root.index_order_ = ++stamp_;
    add_name(root);
    for (auto& c : root.components_) component_added(*c);
    for (auto& ch : root.children_) add_tree(*ch);
}

void ObjectIndex::remove_tree(SceneObject& root) {
    // An unindexed root ends the call without a look at its children: a subtree is indexed or not
    // as a whole.
    if (!root.indexed_) return;
    root.indexed_ = false;
    remove_name(root, root.name_);
    for (int h = 0; h < Holders; ++h) {
        if (!(root.index_holds_ & (1u << h))) continue;
        auto& list = holders_[h];
        uint32_t slot = root.index_holder_slot_[h];
        // The last entry fills the gap and learns its new slot: removing A from [A, B, C] leaves
        // [C, B], with C at slot 0. List order may change freely because queries choose by
        // before().
        list[slot] = list.back();
        list[slot]->index_holder_slot_[h] = slot;
        list.pop_back();
    }
    root.index_holds_ = 0;
    for (auto& ch : root.children_) remove_tree(*ch);
}

void ObjectIndex::renamed(SceneObject& obj, const std::string& old_name) {
    if (!obj.indexed_) return;
    // The object already bears its new name, so its entry must be removed under the old one.
    remove_name(obj, old_name);
    add_name(obj);
}

void ObjectIndex::component_added(Component& c) {
    SceneObject& o = c.object();
    if (!o.indexed_) return;
    // The casts also accept derived classes, and one component may match several kinds.
    if (dynamic_cast<Camera*>(&c)) add_holder(o, CameraHolder);
    if (dynamic_cast<EventSystem*>(&c)) add_holder(o, EventSystemHolder);
    if (dynamic_cast<Image*>(&c)) add_holder(o, ImageHolder);
}

void ObjectIndex::add_name(SceneObject& obj) {
    auto it = names_.find(std::string_view(obj.name_));
    if (it == names_.end()) it = names_.emplace(obj.name_, std::vector<SceneObject*>{}).first;
    obj.index_name_slot_ = static_cast<uint32_t>(it->second.size());
    it->second.push_back(&obj);
}

void ObjectIndex::remove_name(SceneObject& obj, const std::string& name) {
    // The name must be the one the object is listed under; its slot is only valid in that list.
    auto it = names_.find(std::string_view(name));
    auto& list = it->second;
    uint32_t slot = obj.index_name_slot_;
    list[slot] = list.back();
    list[slot]->index_name_slot_ = slot;
    list.pop_back();
    // Dropping empty lists means that a name present in the map has at least one object.
    if (list.empty()) names_.erase(it);
}

void ObjectIndex::add_holder(SceneObject& obj, Holder h) {
    // Lists an object once per kind, even with two images. Removing a component does not clear the
    // bit, which is why holders() can return too many.
    if (obj.index_holds_ & (1u << h)) return;
    obj.index_holds_ = static_cast<uint8_t>(obj.index_holds_ | (1u << h));
    obj.index_holder_slot_[h] = static_cast<uint32_t>(holders_[h].size());
    holders_[h].push_back(&obj);
}

SceneObject* ObjectIndex::find(std::string_view name, bool inactive) const {
    auto it = names_.find(name);
    if (it == names_.end()) return nullptr;
    SceneObject* best = nullptr;
    for (SceneObject* o : it->second) {
        if (!inactive && !o->active_in_hierarchy()) continue;
        // Keeps the earliest object so far, so the list's own order has no effect on the result.
        if (!best || before(*o, *best)) best = o;
    }
    return best;
}

namespace {
// The object's ancestors and itself, root first.
void path_of(const SceneObject& o, std::vector<const SceneObject*>& out) {
    out.clear();
    for (const SceneObject* p = &o; p; p = p->parent_ptr()) out.push_back(p);
    std::reverse(out.begin(), out.end());
}
}  // namespace

bool ObjectIndex::before(const SceneObject& a, const SceneObject& b) {
    if (&a == &b) return false;
    // The first place the paths from the roots part decides; an ancestor comes before its descendants.
    thread_local std::vector<const SceneObject*> pa, pb;
    path_of(a, pa);
    path_of(b, pb);
    if (pa[0] != pb[0]) {
        // Different roots: the scene's before the kept-alive ones, then the order of their list.
        if (pa[0]->kept_alive_ != pb[0]->kept_alive_) return !pa[0]->kept_alive_;
        return pa[0]->index_order_ < pb[0]->index_order_;
    }
    // Index 0 holds the shared root. For Root/A/X and Root/B the paths part at 1, and the stamps
    // of A and B decide, however deep X lies.
    size_t i = 1;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    if (i == pa.size()) return true;   // a is an ancestor of b
    if (i == pb.size()) return false;  // b is an ancestor of a
    // Both objects here have the same parent, so their stamps give their order in its list.
    return pa[i]->index_order_ < pb[i]->index_order_;
}

}  // namespace engine
