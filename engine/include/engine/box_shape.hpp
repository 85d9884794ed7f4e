#pragma once
// The world-space shape of a box collider, its overlap test and its pointer ray, as the contact phase and
// pointer presses use them.
#include <array>
#include <cstdint>

#include "engine/components.hpp"
#include "engine/math.hpp"

namespace engine {

struct Box {
    Vec3 c;                   // world centre
    std::array<Vec3, 3> ax;   // unit axes
    Vec3 h;                   // half extents along the axes
    Vec3 lo, hi;              // axis-aligned bounds
    BoxCollider* col;
    uint64_t id, gen;
    bool trigger;
    bool aligned;             // unrotated: the bounds are the box itself
};

// Writes every field of `b` (in place: a kept box is made again without a copy).
void make_box(BoxCollider& bc, Box& b);
// The same for a box already made for `bc`, whose object is `o`: its collider and id stand.
void reshape_box(const BoxCollider& bc, const SceneObject& o, Box& b);
inline Box make_box(BoxCollider& bc) {
    Box b;
    make_box(bc, b);
    return b;
}
// Separating-axis test of two oriented boxes; touching faces do not overlap.
bool overlap(const Box& a, const Box& b);
// Distance along +z at which a ray from `origin` enters the box, or -1.
float ray_z(const Box& b, Vec3 origin);

}  // namespace engine
