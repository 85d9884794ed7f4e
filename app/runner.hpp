#pragma once
// `buildsite run`: plays the game headless from a script and prints one
// tab-separated line per event (frame, kind, text).
#include <ostream>
#include <string>
#include <vector>

namespace app {

int main(int argc, char** argv);

struct RunOptions {
    std::string scene = "homepage";  // the launch scene
    std::string script;              // empty: no script
    std::string scene_dir;  // empty: scenes/ in the working folder if there is one, else the game's own
    int fps = 60;
    unsigned seed = 1;
    bool offline = false;
    int repeat = 1;  // how many times the script is played, one pass after the other
    double seconds = -1;  // without a script: how long to play (default 10 s); with one: extra time after it
    std::string shots_dir;  // `run --shots DIR`: one picture of each scene
    double shots_every = 0;  // `run --shots-every S`: and one every S seconds of game time
};

class Frontend;

// Runs a whole session; returns the exit status (0 ran through, 1 a check failed, 2 bad input).
// Frames are shown by `frontend` (a window), else pictures are taken headless.
int run(const RunOptions& opt, std::ostream& out, std::ostream& err, Frontend* frontend = nullptr);

}  // namespace app
