#pragma once
// Fuzz targets: each takes one input as raw bytes and plays it through the real code path.
// The libFuzzer entry points and the regression test both call these.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The bytes as a scene file in a copy of the game's scene folder, loaded by an engine running the game,
// which then plays 90 frames with taps and drags across the screen. True when the scene loaded.
bool load_scene_input(const uint8_t* data, size_t size);

// The bytes as a prefab that a one-object scene includes; the real prefabs sit beside it. True when the
// scene loaded.
bool load_prefab_input(const uint8_t* data, size_t size);

// The bytes as a runner script, read and played by `buildsite run` from the home page of a copy of the
// game's scenes, for at most 1,200 frames. True when every line was good.
bool parse_script_input(const uint8_t* data, size_t size);

}  // namespace fuzz
