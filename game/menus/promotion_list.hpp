#pragma once
// Index checks for the cross-promotion dialogs' picture and link lists.
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace game {

// The entry at `index`; an index outside the list ends the callback like a missing object.
inline const std::string& promotion_entry(const std::vector<std::string>& list, int index, const char* what) {
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        throw engine::Missing(engine::cat(what, " has no entry ", index, " (it holds ", static_cast<int>(list.size()),
                                          ")"));
    return list[static_cast<size_t>(index)];
}

}  // namespace game
