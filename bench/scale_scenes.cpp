// The generated scale scenes.
#include "scale_scenes.hpp"

#include <cmath>
#include <string>

#include "tween/tween.hpp"

namespace benchscenes {
namespace {

// Moves its object back and forth along x.
class Shuttle : public engine::Component {
public:
    float speed = 1;
    float range = 6;
    float origin = 0;
    void update() override {
        auto p = object().local_position();
        p.x += speed * delta_time();
        // The step that crosses the limit is still written back; a next step of the same length
        // brings the object inside again, so the sign does not flip twice.
        if (p.x > origin + range || p.x < origin - range) speed = -speed;
        object().set_local_position(p);
    }
};

}  // namespace

std::string child_name(int root, int c) { return "part " + std::to_string(root) + "." + std::to_string(c); }

void build_rows(engine::Engine& e, int objects) {
    e.service<tween::Tweener>();
    auto cam = e.create_object("Main Camera");
    cam->set_tag("MainCamera");
    cam->set_position({0, 0, -10});
    cam->add<engine::Camera>();
    int k = 0;  // objects made so far, in scene order
    auto dress = [&](engine::Ref<engine::SceneObject> o) {
        // k counts roots and children alike, so boxes land on both: 0 is a root, 10 a first child,
        // 20 a second child.
        if (k % 10 == 0) {
            auto& box = o->add<engine::BoxCollider>();
            box.is_trigger = (k / 10) % 5 == 0;
        }
        // k ends in 4 or 9 here, so no object gets both a box and a tween.
        if (k % 5 == 4) {
            // The turns fall on first children (4, 19, 34), the moves on roots and second children
            // (9, 14).
            if (k % 15 == 4)
                tween::rotate_by(o, {{"z", 1}, {"speed", 90}, {"looptype", "loop"}});
            else
                tween::move_to(o, {{"y", 1.2}, {"islocal", true}, {"time", 0.5 + 0.001 * (k % 100)},
                                   {"easetype", "linear"}, {"looptype", tween::LoopType::pingPong}});
        }
        ++k;
    };
    for (int i = 0; i < objects / 3; ++i) {
        const int block = i / 100, j = i % 100;
        auto root = e.create_object("piece " + std::to_string(i));
        // Piece 123 has block 1 and j 23, so x is 16 + 4.5 - 7 = 13.5.
        const float x = static_cast<float>(block) * 16 + static_cast<float>(j % 10) * 1.5f - 7;
        root->set_position({x, static_cast<float>(j / 10) - 5, 0});
        auto& s = root->add<Shuttle>();
        s.speed = 0.5f + static_cast<float>(j % 7) * 0.3f;
        // With origin left at 0, a root farther out than its range would reverse on every update
        // and never travel.
        s.origin = x;
        s.range = 1.5f;
        dress(root);
        for (int c = 0; c < 2; ++c) {
            auto child = e.create_object(child_name(i, c), root);
            child->set_local_position({0.3f * static_cast<float>(c), 0.2f, 0});
            child->add<engine::SpriteRenderer>().sprite = "piece";
            dress(child);
        }
    }
}

void build_grid(engine::Engine& e, int objects) {
    auto cam = e.create_object("Main Camera");
    cam->set_tag("MainCamera");
    cam->set_position({0, 0, -10});
    cam->add<engine::Camera>();
    // Rounded up, so 1000 objects give 32 columns and a part-filled last row. Zero objects give
    // side 0, but then the loop dividing by it never runs.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(objects))));
    for (int k = 0; k < objects; ++k) {
        auto o = e.create_object("cell " + std::to_string(k));
        const float x = static_cast<float>(k % side) * 1.5f, y = static_cast<float>(k / side) * 1.5f;
        o->set_position({x, y, 0});
        if (k % 10 != 0) continue;
        auto& box = o->add<engine::BoxCollider>();
        box.size = {2, 2, 1};
        box.is_trigger = (k / 10) % 5 == 0;
        // Chosen apart from the trigger flag: box 0 is a moving trigger, 50 a still trigger, 20 a
        // moving solid.
        if ((k / 10) % 2 == 0) {
            auto& s = o->add<Shuttle>();
            s.speed = 0.5f + static_cast<float>(k % 7) * 0.3f;
            s.origin = x;
            s.range = 1.5f;
        }
    }
}

}  // namespace benchscenes
