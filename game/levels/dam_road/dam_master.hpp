#pragma once
// The dam scene's master holder: the one object that carries the master `damscript` and
// the master `Scene5`, whose button fields the other instances switch. Scene files name it too.
#include <string_view>

namespace game {
inline constexpr std::string_view dam_master_holder = "damMaster";
}
