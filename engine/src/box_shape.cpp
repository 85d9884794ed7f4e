// Box collider shapes in world space.
#include "engine/box_shape.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object.hpp"

namespace engine {

namespace {
// Turns a box collider into a world-space centre, three axes, half sizes and axis-aligned bounds,
// then answers overlap and ray tests on that form. make_box records the identity and calls
// reshape_box, which can refill the shape alone later. The tests read only centre, axes and half
// sizes, so a Box must be shaped before either is called.
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
}  // namespace

void make_box(BoxCollider& bc, Box& b) {
    b.col = &bc;
    b.id = bc.sequence();
    reshape_box(bc, bc.object(), b);
}

void reshape_box(const BoxCollider& bc, const SceneObject& o, Box& b) {
    b.gen = bc.generation();
    b.trigger = bc.is_trigger;
    Vec3 s;
    if (o.unturned_root()) {
        // What the general path below makes for such an object, read straight from its local values.
        s = o.local_scale();
        b.c = Vec3{bc.center.x * s.x, bc.center.y * s.y, bc.center.z * s.z} + o.local_position();
        b.aligned = true;
        b.ax = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
    } else {
        b.c = o.transform_point(bc.center);
        const Mat3 r = o.world_rotation();
        b.aligned = o.world_unrotated();
        s = o.lossy_scale();
        b.ax = {Vec3{r.m[0][0], r.m[1][0], r.m[2][0]}, Vec3{r.m[0][1], r.m[1][1], r.m[2][1]},
                Vec3{r.m[0][2], r.m[1][2], r.m[2][2]}};
    }
    // A negative scale mirrors the box but must not give a negative half size: size 2 at scale -3
    // gives 3.
    b.h = {std::fabs(bc.size.x * s.x) * 0.5f, std::fabs(bc.size.y * s.y) * 0.5f, std::fabs(bc.size.z * s.z) * 0.5f};
    if (b.aligned && std::isfinite(b.h.x) && std::isfinite(b.h.y) && std::isfinite(b.h.z)) {
        // Unit axes: each extent is its half size (the zero terms add nothing while the sizes are finite).
        b.lo = b.c - b.h;
        b.hi = b.c + b.h;
        return;
    }
    // Each world extent sums what the three turned half sizes contribute: halves of 1 turned 45
    // degrees about z reach about 1.414 on x.
    Vec3 e{};
    const float* hh = &b.h.x;
    for (int i = 0; i < 3; ++i) {
        e.x += std::fabs(b.ax[i].x) * hh[i];
        e.y += std::fabs(b.ax[i].y) * hh[i];
        e.z += std::fabs(b.ax[i].z) * hh[i];
    }
    b.lo = b.c - e;
    b.hi = b.c + e;
    return;
}

bool overlap(const Box& a, const Box& b) {
    Vec3 t = b.c - a.c;
    const float* ah = &a.h.x;
    const float* bh = &b.h.x;
    auto separated = [&](const Vec3& axis) {
        float len2 = dot(axis, axis);
        // Nearly parallel edges have a cross product near zero, on which everything projects to
        // about zero and would pass for separated.
        if (len2 < 1e-12f) return false;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += std::fabs(dot(a.ax[i], axis)) * ah[i];
            rb += std::fabs(dot(b.ax[i], axis)) * bh[i];
        }
        // The axis needs no normalising, since its length scales both sides. Touching counts as
        // apart: halves of 0.5 with centres 1 apart give 1 >= 1.
        return std::fabs(dot(t, axis)) >= ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(a.ax[i]) || separated(b.ax[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(cross(a.ax[i], b.ax[j]))) return false;
    return true;
}

// Returns the distance along +z to the box, 0 from inside, -1 on a miss. With half depth 1 centred
// 5 ahead, the slab spans 4 to 6 and the result is 4.
float ray_z(const Box& b, Vec3 origin) {
    const float* hh = &b.h.x;
    float tmin = -1e30f, tmax = 1e30f;
    Vec3 d{0, 0, 1};
    Vec3 p = origin - b.c;
    for (int i = 0; i < 3; ++i) {
        float e = dot(b.ax[i], p), f = dot(b.ax[i], d);
        if (std::fabs(f) > 1e-9f) {
            float t1 = (-hh[i] - e) / f, t2 = (hh[i] - e) / f;
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return -1;
        } else if (e < -hh[i] || e > hh[i]) {
            return -1;
        }
    }
    if (tmax < 0) return -1;
    return tmin < 0 ? 0 : tmin;
}

}  // namespace engine
