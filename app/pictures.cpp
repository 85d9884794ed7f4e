/*
 * Decides when a headless run takes pictures, and writes them. Loading a scene only sets a due
 * time; before_frame takes the picture once that time has come or another load is pending, and
 * finish takes it if the run ends first. Timed pictures and those asked for by name all go through
 * shot, which draws the engine's present state with the ad boxes.
 */
#include "app/pictures.hpp"

#include <cstdio>
#include <system_error>

#include "app/ad_overlays.hpp"
#include "engine/engine.hpp"
#include "render/error.hpp"

namespace app {

std::string picture_name(uint64_t frame, const std::string& scene) {
    char num[32];
    // Zero padding makes names sort by frame: frame 120 of scene "level 1" becomes
    // 000120-level_1.png.
    std::snprintf(num, sizeof num, "%06llu", static_cast<unsigned long long>(frame));
    std::string name = std::string(num) + "-";
    for (char c : scene) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                  c == '.';
        name += ok ? c : '_';
    }
    return name + ".png";
}

Pictures::Pictures(std::filesystem::path shots_dir, double every) : dir_(std::move(shots_dir)), every_(every) {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_))
        throw render::RenderError("cannot make picture folder " + dir_.string() + ": " +
                                  (ec ? ec.message() : "not a folder"));
    picture();  // a missing font stops the run before it starts
}

render::Picture& Pictures::picture() {
    if (!picture_) picture_ = std::make_unique<render::Picture>();
    return *picture_;
}

void Pictures::scene_loaded(engine::Engine& e) {
    if (dir_.empty()) return;
    pending_ = true;
    due_ = e.time() + kDelay;
}

// Checked before a frame so that a scene that is about to be replaced is still there.
void Pictures::before_frame(engine::Engine& e) {
    // The 1e-6 keeps rounding in the game time from delaying a picture by a frame. If both kinds
    // are due at once only the scene picture is taken, as both would get the same file name.
    if (pending_ && (e.time() + 1e-6 >= due_ || e.scene_load_pending())) {
        take_scene_picture(e);
    } else if (every_ > 0 && !dir_.empty() && e.frame() > 0 && e.time() + 1e-6 >= next_every_) {
        shot(e, (dir_ / picture_name(e.frame(), e.scene_name())).string());
    }
    // Counted on from now, so a long wait leaves one picture, not a burst.
    if (every_ > 0 && e.frame() > 0 && e.time() + 1e-6 >= next_every_) next_every_ = e.time() + every_;
}

void Pictures::finish(engine::Engine& e) {
    if (pending_) take_scene_picture(e);
}

void Pictures::take_scene_picture(engine::Engine& e) {
    // Cleared first, so a picture that fails to save is not tried again.
    pending_ = false;
    shot(e, (dir_ / picture_name(e.frame(), e.scene_name())).string());
}

void Pictures::shot(engine::Engine& e, const std::string& file) {
    render::Picture& p = picture();
    p.draw(e, ad_overlays(e));
    p.save_png(file);
}

}  // namespace app
