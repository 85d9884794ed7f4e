#pragma once
// The four rounds of road slabs and the pickup stops of "loader1". Slab k of a round
// is loaded at stop k; the last stop takes the round's last two slabs at once.
#include <array>
#include <string_view>

#include "engine/engine.hpp"
#include "game/levels/truck/truck_helpers.hpp"

namespace road {

// Local x of "loader1": home, then the pickup stops in the order a round reaches them.
inline constexpr float home_x = -14.12f;
inline constexpr std::array<float, 8> stops = {-3.57f, -4.98f, -6.01f, -7.24f, -8.09f, -9.07f, -10.16f, -11.16f};

struct Round {
    std::array<const char*, 9> slabs;  // in test order; the last two are the pair
    const char* end_log;
    float bg_y;               // where the round end moves "bg"
    const char* placeholder;  // hidden at the round end, or none
};

inline const std::array<Round, 4> rounds = {{
    {{"road (1)", "road", "road2", "road3", "road4", "road5", "road6", "road7", "road8"},
     "i m in move down 1", 1.85f, nullptr},
    {{"road21", "road22", "road23", "road24", "road25", "road26", "road27", "road28", "road29"},
     "i m in move down 2", 4.74f, "road20"},
    {{"road31", "road32", "road33", "road34", "road35", "road36", "road37", "road38", "road39"},
     "i m in move down 31", 10.4f, "road30"},
    {{"road41", "road42", "road43", "road44", "road45", "road46", "road47", "road48", "road49"},
     "i m in move down 3", 18.37f, "road40"},
}};

// "loader1" stands exactly on a pickup stop, where a move to it ends.
inline bool at_stop(float x) {
    for (float stop : stops)
        if (x == stop) return true;
    return false;
}

// The bucket "front" in the dig pose, by the open bounds of the return rules (the pose moves it to 3.86).
inline bool bucket_lowered() {
    float x = engine::find("front")->local_position().x;
    return x > 3.85f && x < 3.87f;
}

// "loader1" at home by the open bounds of the trip rows.
inline bool at_home(float x) { return x > -14.13f && x < -14.11f; }

// A slab is loaded while it hangs directly under the bucket.
inline bool in_bucket(std::string_view slab) { return truck::hangs_under(slab, "front"); }

// Every slab of the round in the bucket, tested in order up to the first that is not.
inline bool round_in_bucket(const Round& r) {
    for (const char* slab : r.slabs)
        if (!in_bucket(slab)) return false;
    return true;
}

// The slab the trips expect next: the first of rounds 1 to 4, in load order, that is not in
// the bucket (a pair's partner comes with it and is never expected on its own); none once
// all are in.
inline const char* next_slab() {
    for (const Round& r : rounds)
        for (size_t k = 0; k + 1 < r.slabs.size(); ++k)
            if (!in_bucket(r.slabs[k])) return r.slabs[k];
    return nullptr;
}

// The newest round (0 to 3) that has a slab in the bucket, or -1.
inline int newest_round() {
    for (size_t r = rounds.size(); r-- > 0;)
        for (const char* slab : rounds[r].slabs)
            if (in_bucket(slab)) return static_cast<int>(r);
    return -1;
}

// The newest round that has a slab in the bucket has all nine in it.
inline bool newest_round_complete() {
    int r = newest_round();
    return r >= 0 && round_in_bucket(rounds[static_cast<size_t>(r)]);
}

}  // namespace road
