// The guard around every call into game code.
#include "engine/engine.hpp"

namespace engine {

// Yields text such as Type.update on "Player". A component that has no object yet gets only the
// part before " on".
std::string Engine::describe(const Component& c, std::string_view callback) const {
    std::string out = c.type_name();
    out += '.';
    out += callback;
    if (c.object_) {
        out += " on \"";
        out += c.object_->name();
        out += '"';
    }
    return out;
}

void Engine::report(std::string_view what, std::string_view message) {
    std::string line(what);
    line += ": ";
    line += message;
    log_.error(line);
}

// Wraps the fixed label in a callable, the form guarded takes it in.
bool Engine::guard(std::string_view what, const std::function<void()>& f) {
    return guarded([what] { return what; }, f);
}

}  // namespace engine
