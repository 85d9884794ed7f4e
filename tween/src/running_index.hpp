#pragma once
// Running tweens by object and kind. At most one tween of a kind runs on an object (a request replaces or is
// dropped), so each (object, kind) holds one position in the tween list, or none.
#include <array>
#include <cstdint>
#include <unordered_map>

#include "tween/tween.hpp"

namespace tween::detail {

class RunningIndex {
public:
    static constexpr size_t kinds = 5;
    // Position + 1 in the tween list of each kind's running tween on an object; 0: none.
    using Slots = std::array<uint32_t, kinds>;

    // The slot of (object, kind), made if missing. It stays at its address until the object's last slot is
    // released, so a tween may keep it to write its new position when the list is compacted.
    uint32_t& slot(uint64_t object, Kind kind) { return slots_[object][static_cast<size_t>(kind)]; }
    // The object's slots, or nullptr.
    Slots* find(uint64_t object) {
        auto it = slots_.find(object);
        return it == slots_.end() ? nullptr : &it->second;
    }
    // Empties a slot; an object left with none leaves the index.
    void release(uint64_t object, uint32_t& slot) {
        slot = 0;
        auto it = slots_.find(object);
        if (it == slots_.end()) return;
        for (uint32_t s : it->second)
            if (s) return;
        slots_.erase(it);
    }

private:
    std::unordered_map<uint64_t, Slots> slots_;
};

static_assert(static_cast<size_t>(Kind::shake_rotation) + 1 == RunningIndex::kinds);

}  // namespace tween::detail
