#pragma once
// Headless pictures for `run`: `shot FILE`, and with `--shots DIR` one picture
// of each scene 2 s after it has loaded (or its last frame, if it is left sooner),
// named FRAME-SCENE.png; with an interval, also one every that many seconds of game time.
#include <filesystem>
#include <memory>
#include <string>

#include "app/frontend.hpp"
#include "render/picture.hpp"

namespace app {

class Pictures : public Frontend {
public:
    // Throws render::RenderError when the folder cannot be made or the font is missing.
    // `every` > 0: also a picture each `every` seconds of game time, counted from the first frame.
    explicit Pictures(std::filesystem::path shots_dir = {}, double every = 0);

    void before_frame(engine::Engine& e) override;
    bool after_frame(engine::Engine&) override { return true; }
    void scene_loaded(engine::Engine& e) override;
    void shot(engine::Engine& e, const std::string& file) override;
    void finish(engine::Engine& e) override;

    // How long after a scene has loaded its picture is taken.
    static constexpr double kDelay = 2.0;

private:
    render::Picture& picture();
    void take_scene_picture(engine::Engine& e);

    std::filesystem::path dir_;
    std::unique_ptr<render::Picture> picture_;  // made on first use: runs without pictures need no font
    bool pending_ = false;
    double due_ = 0;
    double every_ = 0;
    double next_every_ = 0;
};

// A file name from a scene name: characters other than letters, digits, '-', '_' and '.' become '_'.
std::string picture_name(uint64_t frame, const std::string& scene);

}  // namespace app
