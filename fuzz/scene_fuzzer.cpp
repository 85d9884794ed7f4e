// libFuzzer entry point; the target is in targets.hpp.
#include "fuzz/targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::load_scene_input(data, size);
    return 0;
}
