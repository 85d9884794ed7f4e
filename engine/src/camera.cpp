// The main camera and the mapping between screen and world.
#include "engine/engine.hpp"
#include "first_active.hpp"

namespace engine {

// Finds the active camera holder tagged MainCamera and maps between pixels and world through its
// position, orthographic half height and aspect; its rotation plays no part. Both mappings go
// through checked() on that lookup.
Ref<Camera> Engine::main_camera() {
    if (auto* cam = first_active<Camera>(*index_, ObjectIndex::CameraHolder,
                                         [](SceneObject& o) { return o.compare_tag("MainCamera"); }))
        return cam->self<Camera>();
    return Ref<Camera>::missing("no main camera");
}

Vec3 Engine::screen_to_world(Vec2 px, float depth) {
    Camera& cam = main_camera().checked();
    Vec3 c = cam.object().position();
    float hh = cam.orthographic_size, hw = hh * cam.aspect;
    // Pixels become -1 to 1 across the view: x 600 on a width of 800 gives 0.5, half of hw right
    // of the centre.
    return {c.x + (px.x / screen_.x * 2 - 1) * hw, c.y + (px.y / screen_.y * 2 - 1) * hh, c.z + depth};
}

Vec2 Engine::world_to_screen(Vec3 w) {
    Camera& cam = main_camera().checked();
    Vec3 c = cam.object().position();
    float hh = cam.orthographic_size, hw = hh * cam.aspect;
    return {((w.x - c.x) / hw + 1) * 0.5f * screen_.x, ((w.y - c.y) / hh + 1) * 0.5f * screen_.y};
}

}  // namespace engine
