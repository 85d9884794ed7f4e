#include "app/window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/ad_overlays.hpp"
#include "engine/engine.hpp"
#include "render/error.hpp"
#include "render/picture.hpp"

namespace app {

namespace {
constexpr int kWidth = 960, kHeight = 640;
// Window pixels the mouse may move while pressed before the move counts as a drag.
constexpr int kDragSlop = 4;
std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }
const char* kNoDisplay = "no display for a window (use buildsite run --shots DIR for pictures)";

// SDL falls back to drivers that show nothing when there is no display; only a request by name gets them.
bool shows_nothing_unasked(const char* driver) {
    if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string names = asked ? asked : "";
    for (size_t at = 0; at <= names.size();) {
        size_t comma = std::min(names.find(',', at), names.size());
        if (SDL_strcasecmp(names.substr(at, comma - at).c_str(), driver) == 0) return false;
        at = comma + 1;
    }
    return true;
}
}  // namespace

Window::Window(int fps) : period_(1.0 / fps) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw render::RenderError(sdl_error(kNoDisplay));
    if (const char* driver = SDL_GetCurrentVideoDriver(); shows_nothing_unasked(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw render::RenderError(std::string(kNoDisplay) + ": SDL found none and chose its \"" + driver +
                                  "\" driver, which shows nothing (set SDL_VIDEODRIVER=" + driver + " to use it)");
    }
    window_ = SDL_CreateWindow("buildsite", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw render::RenderError(sdl_error("cannot open a window"));
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    try {
        if (!renderer_) throw render::RenderError(sdl_error("cannot draw into the window"));
        drawer_ = std::make_unique<render::SceneDrawer>(renderer_);
    } catch (...) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
}

Window::~Window() {
    drawer_.reset();  // its textures belong to the renderer
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::after_frame(engine::Engine& e) {
    drawer_->draw(e, ad_overlays(e));
    SDL_RenderPresent(renderer_);
    handle_events(e);
    pace();
    return !quit_;
}

void Window::shot(engine::Engine& e, const std::string& file) {
    drawer_->draw(e, ad_overlays(e));
    render::write_png(file, render::read_output(renderer_));
}

engine::Vec2 window_to_screen(int x, int y, int window_w, int window_h, int out_w, int out_h, engine::Vec2 screen) {
    float sx = window_w > 0 ? static_cast<float>(out_w) / window_w : 1;
    float sy = window_h > 0 ? static_cast<float>(out_h) / window_h : 1;
    // Unclamped: a press in a bar lands off the screen, where it reaches nothing.
    return render::output_to_screen({(x + 0.5f) * sx, (y + 0.5f) * sy}, out_w, out_h, screen);
}

engine::Vec2 Window::to_screen(engine::Engine& e, int x, int y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return window_to_screen(x, y, ww, wh, ow, oh, e.screen_size());
}

// Pointer events are queued for the next frame's input phase.
void Window::handle_events(engine::Engine& e) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_KEYDOWN:
                if (ev.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT && !held_) {
                    held_ = true;
                    moving_ = false;
                    press_at_ = {ev.button.x, ev.button.y};
                    e.pointer_press(to_screen(e, ev.button.x, ev.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // The engine starts a UI drag at the first move after a press: a hand that shakes a
                // little while clicking should still click.
                if (held_ && !moving_)
                    moving_ = std::abs(ev.motion.x - press_at_.x) + std::abs(ev.motion.y - press_at_.y) > kDragSlop;
                if (held_ && moving_) e.pointer_move(to_screen(e, ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && held_) {
                    held_ = false;
                    if (moving_) e.pointer_move(to_screen(e, ev.button.x, ev.button.y));
                    e.pointer_release();
                }
                break;
            default: break;
        }
    }
}

// Real time: one game frame per frame period; a window that fell far behind (dragged, stopped) starts afresh.
void Window::pace() {
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t period = static_cast<uint64_t>(std::llround(period_ * static_cast<double>(freq)));
    uint64_t now = SDL_GetPerformanceCounter();
    if (next_due_ == 0 || now > next_due_ + freq / 4) next_due_ = now;
    next_due_ += period;
    if (now < next_due_) SDL_Delay(static_cast<Uint32>((next_due_ - now) * 1000 / freq));
}

int play(const RunOptions& opt, std::ostream& out, std::ostream& err) {
    RunOptions o = opt;
    // Without --seconds the window stays open until the player closes it.
    if (o.seconds < 0) o.seconds = std::numeric_limits<double>::infinity();
    std::unique_ptr<Window> w;
    try {
        w = std::make_unique<Window>(o.fps);
    } catch (const render::RenderError& e) {
        err << "buildsite play: " << e.what() << "\n";
        return 2;
    }
    out.setf(std::ios::unitbuf);  // a player watches the lines as they come
    return run(o, out, err, w.get());
}

}  // namespace app
