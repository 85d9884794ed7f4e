#pragma once
// `buildsite play`: the game in a resizable window, in real time. The mouse
// drives the engine's pointer; Escape or closing the window quits.
#include <SDL.h>

#include <memory>
#include <ostream>

#include "app/frontend.hpp"
#include "app/runner.hpp"
#include "render/scene_drawer.hpp"

namespace app {

class Window : public Frontend {
public:
    // Throws render::RenderError when there is no display or no font.
    explicit Window(int fps);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool after_frame(engine::Engine& e) override;
    // The window's own pixels, drawn afresh, at the window's size.
    void shot(engine::Engine& e, const std::string& file) override;

private:
    void handle_events(engine::Engine& e);
    engine::Vec2 to_screen(engine::Engine& e, int x, int y) const;
    void pace();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<render::SceneDrawer> drawer_;
    double period_;
    uint64_t next_due_ = 0;
    bool held_ = false;
    bool moving_ = false;  // held and moved past the drag slop
    SDL_Point press_at_{};
    bool quit_ = false;
};

// The mouse at window pixel (x, y) as engine screen pixels: through the letterbox of the drawing, which may
// have more pixels than the window (high-DPI). A pixel in a bar beside the picture lies off the screen.
engine::Vec2 window_to_screen(int x, int y, int window_w, int window_h, int out_w, int out_h, engine::Vec2 screen);

// Runs a session in a window; the exit status is run's.
int play(const RunOptions& opt, std::ostream& out, std::ostream& err);

}  // namespace app
