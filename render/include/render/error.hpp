#pragma once
// What the render layer throws: a missing font, a picture that cannot be written, SDL refusing a surface.
#include <stdexcept>

namespace render {

struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace render
