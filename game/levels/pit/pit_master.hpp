#pragma once
// The pit level's master holder: the object whose `Scene4` carries the button fields that
// the down and forward steps switch. The pit scene puts its one `Scene4` on the bamboo zone,
// so the holder is that object. Scene files name it too.
#include <string_view>

namespace game {
inline constexpr std::string_view pit_master_holder = "colliderobject";
}
