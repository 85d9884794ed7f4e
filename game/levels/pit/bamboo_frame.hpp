#pragma once
// The bamboo frame of the pit level: the eight pieces "bambo1" to "bambo8" snap into
// their slots under the zone "colliderobject", half a second after their contact, and
// the level script's drive-in runs once all eight hang there. Both pit level scripts
// take their contacts through this one routine, each with its own form.
#include <functional>

#include "engine/components.hpp"
#include "engine/routine.hpp"

namespace pit {

struct BambooForm {
    enum Column { full, variant } column;  // whose slot column the pieces glide to
    bool switches_zone_on;                  // the zone's collider is switched on at every contact
    std::function<void()> move;             // the owner's drive-in
};

// One contact's routine, owned by `owner`, the level script that heard the contact.
engine::Routine place_bamboo(engine::Component& owner, engine::Ref<engine::BoxCollider> other, BambooForm form);

}  // namespace pit
