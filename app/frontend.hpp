#pragma once
// What a session shows besides its output lines: the frames it draws and the
// pictures it takes. `run` has a headless one, `play` a window.
#include <string>

namespace engine {
class Engine;
}

namespace app {

class Frontend {
public:
    virtual ~Frontend() = default;
    // Before every frame, while the last frame's scene is still there. Throws like after_frame.
    virtual void before_frame(engine::Engine& e) { (void)e; }
    // After every frame; false ends the session (the player closed the window).
    // Throws on a picture that cannot be written.
    virtual bool after_frame(engine::Engine& e) = 0;
    // A scene has finished loading in the frame being run.
    virtual void scene_loaded(engine::Engine& e) { (void)e; }
    // The script's `shot FILE`: the current frame as a PNG. Throws render::RenderError.
    virtual void shot(engine::Engine& e, const std::string& file) = 0;
    // The session has run through.
    virtual void finish(engine::Engine& e) { (void)e; }
};

}  // namespace app
