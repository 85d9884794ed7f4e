/*
 * Plays the game from the command line. main turns the arguments into options, run checks the
 * script and picks a frontend, and a Session then executes the commands one by one against the
 * engine. Whatever lets game time pass ends up in step, which calls the frontend before and after
 * each engine frame. The engine's log sink writes the output lines, tells the frontend of loaded
 * scenes and watches for the text of the next expect. Results travel up as ints: 0 means go on,
 * and anything else ends the session.
 */
#include "app/runner.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "adlib/simulation.hpp"
#include "app/finger.hpp"
#include "app/number_text.hpp"
#include "app/frontend.hpp"
#include "app/pictures.hpp"
#include "app/window.hpp"
#include "engine/engine.hpp"
#include "engine/regular_file.hpp"
#include "game/game.hpp"

namespace app {

namespace {

// Printed after argument errors and as the head of the help text.
const char* kUsage =
    "usage: buildsite run [--scene NAME] [--script FILE] [--fps N] [--seed N] [--offline] [--seconds S]\n"
    "                     [--repeat N] [--scenes DIR] [--shots DIR]\n"
    "                     [--shots-every S]\n"
    "       buildsite play [--scene NAME] [--script FILE] [--fps N] [--seed N] [--offline] [--seconds S]\n"
    "                      [--repeat N] [--scenes DIR]\n"
    "       buildsite --help | buildsite run --help\n";

// The defaults named here are plain text, repeated as numbers in the code: 60 s for until-scene
// and 10 frames for drag in exec, 10 s without a script in Session::run. A change has to be made
// in both places.
const char* kRunHelp =
    "buildsite run plays the game headless and prints one line per event:\n"
    "  FRAME<TAB>KIND<TAB>TEXT   kinds: log error warning scene url ads print state fail\n"
    "  (in TEXT a newline, tab or carriage return is written \\n \\t \\r, other control bytes \\xHH,\n"
    "  a backslash \\\\)\n"
    "\n"
    "options:\n"
    "  --scene NAME    scene to launch (default homepage); a level arrives as the chain brings it\n"
    "  --script FILE   script of commands to play (default: none, just run)\n"
    "  --fps N         frames per second of the fixed clock (default 60)\n"
    "  --seed N        seed of the random numbers (default 1)\n"
    "  --offline       start with no network\n"
    "  --seconds S     without a script: play S seconds (default 10); with one: S more seconds after it\n"
    "  --repeat N      play the script N times, one pass after the other, in one process (default 1)\n"
    "  --scenes DIR    folder of the scene files (default: scenes in the working folder if there is one,\n"
    "                  else the game's own, beside the executable's build tree or install prefix)\n"
    "  --shots DIR     run: a picture of each scene 2 s after it has loaded, DIR/FRAME-SCENE.png\n"
    "  --shots-every S run, with --shots: also a picture every S seconds of game time\n"
    "\n"
    "buildsite play shows the game in a window in real time: the mouse presses, drags and clicks,\n"
    "Escape or closing the window quits. It prints the same lines; a script plays in the window.\n"
    "Without --seconds it runs until the window is closed.\n"
    "\n"
    "script commands, one per line, # starts a comment, \"...\" quotes a name with blanks (\\\" inside):\n"
    "  frames N                 advance N frames\n"
    "  wait SECONDS             advance until that much game time has passed\n"
    "  until-scene NAME [MAX]   advance until scene NAME has loaded; fail after MAX seconds (default 60)\n"
    "  load NAME                load a scene by name\n"
    "  click NAME               press and release at the centre of the UI button object NAME (one frame)\n"
    "  drag NAME TARGET [N]     press at the centre of NAME, move onto TARGET over N frames (default 10),\n"
    "                           hold one more frame, release (one more frame); both only warn where a\n"
    "                           finger cannot press the thing (off the screen, covered, under a full-screen ad)\n"
    "  press X Y | move X Y | release    raw pointer, screen pixels from the bottom left\n"
    "  call NAME METHOD         send METHOD by name to object NAME\n"
    "  set FIELD VALUE          set a GameManager field or LoadingScene.SceneNumber\n"
    "  network on|off           network reachability\n"
    "  fill on|off [SOURCE]     whether the simulated ad sources fill later loads (first, second, video)\n"
    "  print NAME               the object's state\n"
    "  state                    every GameManager field and the LoadingScene statics\n"
    "  expect TEXT              fail unless a log or print line equal to TEXT came since the last expect\n"
    "  shot FILE                write the current frame as a PNG picture\n"
    "\n"
    "exit status: 0 ran through, 1 an expect or until-scene failed, 2 bad arguments, a bad script line\n"
    "or a broken scene file.\n";

// One script line split into words, with quotes and escapes already resolved. exec indexes args
// without looking at their number, so a command must have passed validate first.
struct Command {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

// Thrown while a script is read and checked. run catches it, prints the message after the script's
// name and returns 2.
struct ScriptError {
    std::string message;
};

// No command takes more than three arguments, so a line is split into at most five words: the fifth already
// makes it bad, and the rest of a long line of words is not held word by word.
constexpr size_t kMaxWords = 5;

// Splits one line, without its line end, into words. A blank or comment line gives an empty list,
// while a pair of quotes with nothing between them does give a word, an empty one.
std::vector<std::string> tokenize(std::string_view text, int line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size() && out.size() < kMaxWords) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        // A # opens a comment only where a word would begin: in "load a#b" the second word is a#b.
        if (i >= text.size() || text[i] == '#') break;
        std::string tok;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                // Only an escaped quote and an escaped backslash are resolved. A backslash before
                // any other character stays, so a quoted C:\dir comes out unchanged.
                if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                    tok += text[i + 1];
                    i += 2;
                } else if (text[i] == '"') {
                    ++i;
                    // The closing quote ends the word by itself; no blank has to follow it.
                    closed = true;
                    break;
                } else {
                    tok += text[i++];
                }
            }
            if (!closed) throw ScriptError{"line " + std::to_string(line) + ": unclosed quote"};
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') tok += text[i++];
        }
        out.push_back(tok);
    }
    return out;
}

// How long one command or option may play, and what a game counter may be set to: enough for any real
// script, and far from where a count or the game's own increments would overflow.
constexpr long kMaxFrames = 100'000'000;
constexpr double kMaxSeconds = 1'000'000;
constexpr long kMaxCounter = 1'000'000;

// Every number of a script or an option goes through here: the whole text is a number within [lo, hi].
template <class T>
bool parse_number(std::string_view s, T lo, T hi, T& v) {
    if (s.empty() || s.front() == '+') return false;
    T out{};
    // from_chars skips no blanks and ignores the locale. It stops at the first character that does
    // not fit, so the end has to be compared: "12x" reads 12, stops at x and is refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // from_chars also reads "inf" and "nan" for floating types. A NaN has to be caught here,
    // because both comparisons of the range test below are false for it.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(out)) return false;
    if (out < lo || out > hi) return false;
    // Written only on success, so a caller can put a default in v beforehand and keep it when
    // parsing fails.
    v = out;
    return true;
}
bool parse_count(const std::string& s, long& v) { return parse_number<long>(s, 0, kMaxFrames, v); }
bool parse_seconds(const std::string& s, double& v) { return parse_number<double>(s, 0, kMaxSeconds, v); }
// exec narrows pixels to float, so the range is that of float and the later cast cannot overflow.
bool parse_pixel(const std::string& s, double& v) {
    constexpr double big = std::numeric_limits<float>::max();
    return parse_number<double>(s, -big, big, v);
}

// The name is taken by value because a prefix is cut from it: "LoadingScene.SceneNumber" and
// "SceneNumber" find the same field. The result points into the list from game::state_fields(),
// which therefore has to outlive it; null means that there is no such field.
const game::StateField* state_field(std::string name) {
    for (const char* prefix : {"GameManager.", "LoadingScene."})
        if (name.rfind(prefix, 0) == 0) name = name.substr(std::strlen(prefix));
    for (auto& f : game::state_fields())
        if (f.name == name) return &f;
    return nullptr;
}

// Checks arity and argument types so that a bad line stops the run before it starts.
void validate(const Command& c) {
    // Throws and so does not return. Each later check can rely on the earlier ones: args[0] is
    // read only after nargs has made sure that it exists.
    auto bad = [&](const std::string& why) { throw ScriptError{"line " + std::to_string(c.line) + ": " + why}; };
    auto nargs = [&](size_t lo, size_t hi) {
        if (c.args.size() < lo || c.args.size() > hi)
            bad("\"" + c.name + "\" takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                " argument" + (hi == 1 ? "" : "s"));
    };
    // Scratch space for the parsers. Apart from the lower bound of drag's frame count the values
    // are not used here, and exec parses the same text again.
    long n;
    double d;
    const std::string& k = c.name;
    const std::string frames_range = " from 0 to " + std::to_string(kMaxFrames);
    const std::string seconds_range = " from 0 to " + engine::format_value(kMaxSeconds);
    if (k == "frames") {
        nargs(1, 1);
        if (!parse_count(c.args[0], n)) bad("frames needs a count" + frames_range);
    } else if (k == "wait") {
        nargs(1, 1);
        if (!parse_seconds(c.args[0], d)) bad("wait needs seconds" + seconds_range);
    } else if (k == "until-scene") {
        nargs(1, 2);
        if (c.args[0].empty()) bad("until-scene needs a scene name");
        if (c.args.size() == 2 && !parse_seconds(c.args[1], d)) bad("until-scene needs seconds as MAX" + seconds_range);
    } else if (k == "load" || k == "click" || k == "print") {
        nargs(1, 1);
        if (k == "load" && c.args[0].empty()) bad("load needs a scene name");
    } else if (k == "drag") {
        nargs(2, 3);
        if (c.args.size() == 3 && (!parse_count(c.args[2], n) || n < 1))
            bad("drag needs a frame count from 1 to " + std::to_string(kMaxFrames));
    } else if (k == "press" || k == "move") {
        nargs(2, 2);
        if (!parse_pixel(c.args[0], d) || !parse_pixel(c.args[1], d)) bad(k + " needs X and Y in pixels");
    } else if (k == "release" || k == "state") {
        nargs(0, 0);
    } else if (k == "call") {
        nargs(2, 2);
    } else if (k == "set") {
        nargs(2, 2);
        const game::StateField* field = state_field(c.args[0]);
        if (!field) bad("no game state field \"" + c.args[0] + "\"");
        // A whole number goes to a counter: the game adds to its counters, so huge values are refused.
        const std::string& v = c.args[1];
        long counter;
        // Only text made of digits and minus signs gets the range test; something like "1.5" goes
        // on to fits(). Text such as "1-2" passes the character test but is no number, so it is
        // refused here with the range message.
        if (!v.empty() && v.find_first_not_of("-0123456789") == std::string::npos &&
            !parse_number<long>(v, -kMaxCounter, kMaxCounter, counter))
            bad("set takes a whole number from " + std::to_string(-kMaxCounter) + " to " + std::to_string(kMaxCounter));
        if (!field->fits(v)) bad("set: \"" + v + "\" does not fit " + c.args[0]);
    } else if (k == "network") {
        nargs(1, 1);
        if (c.args[0] != "on" && c.args[0] != "off") bad("network takes on or off");
    } else if (k == "fill") {
        nargs(1, 2);
        if (c.args[0] != "on" && c.args[0] != "off") bad("fill takes on or off");
        if (c.args.size() == 2) {
            // The names come from the simulation itself, so a source added there is accepted here
            // without a change.
            auto names = adlib::Simulation::sources();
            if (std::find(names.begin(), names.end(), c.args[1]) == names.end())
                bad("fill: no ad source \"" + c.args[1] + "\"");
        }
    } else if (k == "expect" || k == "shot") {
        nargs(1, 1);
    } else {
        bad("unknown command \"" + k + "\"");
    }
}

// A script is held as its text and the places of its command lines, not as parsed commands: every line
// is checked whole before play, then parsed again as it plays. Lines end at LF, CR LF or a lone CR.
class Script {
public:
    Script() = default;
    // Throws ScriptError at the first bad line. Blank and comment lines are counted but not
    // stored, so a command's index and its line number differ as soon as the script holds one of
    // them.
    explicit Script(std::string text) : text_(std::move(text)) {
        uint32_t line = 0;
        for (size_t at = 0; at < text_.size();) {
            size_t end = line_end(at);
            ++line;
            std::string_view view(text_.data() + at, end - at);
            if (view.find('\0') != std::string_view::npos)
                throw ScriptError{"line " + std::to_string(line) + ": a NUL byte in the line"};
            if (auto c = parse(static_cast<uint32_t>(at), line)) {
                validate(*c);
                // The size before the push is the index this command is about to get. Indices are
                // added in script order, which keeps the list ascending as the binary searches
                // below need.
                if (c->name == "expect") expects_.push_back(static_cast<uint32_t>(lines_.size()));
                lines_.push_back({static_cast<uint32_t>(at), line});
            }
            // A last line without a line end has end equal to the text's size. compare accepts
            // that position and finds no CR LF, so at becomes size + 1 and the loop stops.
            at = end + (text_.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
    }
    size_t size() const { return lines_.size(); }
    // k must be below size(). The result of parse is used unchecked because lines_ holds only
    // places that gave a command in the constructor, and the text does not change afterwards.
    Command command(size_t k) const { return *parse(lines_[k].offset, lines_[k].line); }
    bool is_expect(size_t k) const { return std::binary_search(expects_.begin(), expects_.end(), k); }
    // The first expect at or after command `from`; with another pass to come, it may lie back at the start.
    std::optional<size_t> next_expect(size_t from, bool another_pass) const {
        // With expects at commands 2 and 7, from = 3 gives 7. From = 8 gives 2 if another pass
        // follows and nothing otherwise.
        auto it = std::lower_bound(expects_.begin(), expects_.end(), from);
        if (it != expects_.end()) return *it;
        if (another_pass && !expects_.empty()) return expects_.front();
        return std::nullopt;
    }

private:
    // Where a command line starts in the text and its number counted from 1, which ends up in the
    // messages.
    struct Line {
        uint32_t offset;  // scripts are at most 64 MB
        uint32_t line;
    };
    // The position of the CR or LF that ends the line, or the text's size when none follows. The
    // line itself stops before that position.
    size_t line_end(size_t at) const {
        size_t end = text_.find_first_of("\r\n", at);
        return end == std::string::npos ? text_.size() : end;
    }
    // Gives nothing for a blank or comment line. The words are copied out of the text, so a
    // Command holds no reference to the script.
    std::optional<Command> parse(uint32_t at, uint32_t line) const {
        auto toks = tokenize(std::string_view(text_).substr(at, line_end(at) - at), static_cast<int>(line));
        if (toks.empty()) return std::nullopt;
        return Command{static_cast<int>(line), std::move(toks[0]), {std::make_move_iterator(toks.begin() + 1),
                                                                   std::make_move_iterator(toks.end())}};
    }

    std::string text_;
    std::vector<Line> lines_;
    std::vector<uint32_t> expects_;  // indices of the expect commands, ascending
};

// Output texts carry no control characters, so one event is one line: newline, tab and carriage return
// are written \n, \t and \r, the other bytes below 0x20 and DEL as \xHH, and a backslash as \\.
std::string escaped(std::string_view text) {
    // The byte is taken as unsigned so that those from 0x80 up count as plain and UTF-8 text
    // passes unchanged. As signed chars they would be negative and get escaped.
    auto plain = [](unsigned char ch) { return ch >= 0x20 && ch != 0x7f && ch != '\\'; };
    if (std::all_of(text.begin(), text.end(), plain)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (unsigned char ch : text) {
        if (plain(ch)) {
            out += static_cast<char>(ch);
            continue;
        }
        switch (ch) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: {
                // Room for the backslash, the x, two hex digits and the closing zero: byte 0x01 is
                // written as \x01.
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02X", ch);
                out += buf;
            }
        }
    }
    return out;
}

// One play of the game, from the launch scene through the passes of the script to the closing
// seconds. It owns the engine but only refers to the options, the stream and the frontend, which
// must outlive it.
class Session {
public:
    // Returned by step() once the frontend has ended the session; the session then ran through.
    static constexpr int kQuit = -1;

    Session(const RunOptions& opt, std::ostream& out, Frontend& frontend)
        : opt_(opt), out_(out), frontend_(frontend), engine_(config(opt)) {
        engine_.log().set_keep(false);
        // The sink keeps this, so a session has to stay at the address where it was built; the
        // engine of a copied or moved one would still call the old object.
        engine_.log().set_sink([this](std::string_view kind, std::string_view text) { on_line(kind, text); });
        // Comes after the sink is set, so that lines logged during setup are printed too.
        game::setup(engine_);
        // Set before the first frame, so the launch scene already meets a missing network.
        if (opt.offline) engine_.set_reachability(engine::Reachability::NotReachable);
    }

    // Returns 0 when everything ran, 1 or 2 on a failure and kQuit when the frontend ended the
    // session. The launch scene gets one frame of its own before the first command.
    int run(const Script& script) {
        // Done before the launch, so a line logged while the launch scene loads counts for the
        // first expect.
        await(script, 0);
        game::arrive(engine_, opt_.scene);
        engine_.load_scene(opt_.scene);
        if (int rc = step(1)) return rc;
        // The launch scene has to be there after that single frame. Any other name means that its
        // load failed, and no command is run.
        if (engine_.scene_name() != opt_.scene) {
            fail("the launch scene \"" + opt_.scene + "\" did not load");
            return 2;
        }
        // The engine is not reset between passes: a later pass starts in the scene and with the
        // game state that the one before it left.
        for (int pass = 0; pass < opt_.repeat; ++pass)
            for (size_t i = 0; i < script.size(); ++i) {
                if (int rc = exec(script.command(i))) return rc;
                // Moving on clears the seen flag, so one log line cannot satisfy two expects: two
                // "expect A" in a row need two A lines, the second after the first expect.
                if (script.is_expect(i)) await(script, i + 1, pass + 1 < opt_.repeat);
            }
        // A negative value stands for no --seconds. An explicit 0 is kept, so a session without a
        // script then ends right after the launch frame.
        double extra = opt_.seconds >= 0 ? opt_.seconds : (opt_.script.empty() ? 10.0 : 0.0);
        if (int rc = advance_seconds(extra)) return rc;
        // Reached only when nothing ended the session before. After a failure or a quit the
        // frontend's finish is not called.
        return shown([&] { frontend_.finish(engine_); });
    }

private:
    // Static because the constructor calls it to build engine_, before the session is complete.
    static engine::EngineConfig config(const RunOptions& opt) {
        engine::EngineConfig cfg;
        cfg.scene_dir = opt.scene_dir;
        // fps must be above 0. At 50 frames per second each frame advances the clock by 0.02 s.
        cfg.delta_time = 1.0f / static_cast<float>(opt.fps);
        cfg.seed = opt.seed;
        return cfg;
    }

    // Called for lines of the game and for those that the session emits itself, since emit goes
    // through the same log.
    void on_line(std::string_view kind, std::string_view text) {
        out_ << engine_.frame() << '\t' << kind << '\t' << escaped(text) << '\n';
        // Compares the raw text, not the escaped one just printed: a logged a\b matches "expect
        // a\b" although the output shows a\\b.
        if ((kind == "log" || kind == "print") && awaited_ && text == *awaited_) awaited_seen_ = true;
        if (kind == "scene") frontend_.scene_loaded(engine_);
    }

    // Runs a frontend call; a picture that cannot be written ends the session as bad input.
    template <class F>
    int shown(F&& f) {
        try {
            f();
            return 0;
        } catch (const std::exception& e) {
            fail(std::string("pictures: ") + e.what());
            return 2;
        }
    }
    // Only the text of the next expect is looked for, so nothing of the log is kept however long the play.
    // With another pass to come, the next expect may lie back at the script's start.
    void await(const Script& script, size_t from, bool another_pass = false) {
        awaited_.reset();
        awaited_seen_ = false;
        // The text is copied because the command is a temporary parsed for this call. When no
        // expect is left awaited_ stays empty, and on_line has nothing to compare.
        if (auto k = script.next_expect(from, another_pass)) awaited_ = script.command(*k).args[0];
    }
    void emit(std::string_view kind, const std::string& text) { engine_.log().emit(kind, text); }
    // Only writes the line. The caller still has to return the status that ends the session.
    void fail(const std::string& text) { emit("fail", text); }

    // Runs n frames, none for 0, and stops at the first problem: 2 for a failed picture or a
    // broken scene file, kQuit when the frontend wants to end. Callers must hand a nonzero result
    // up at once.
    int step(long n) {
        for (long i = 0; i < n; ++i) {
            if (int rc = shown([&] { frontend_.before_frame(engine_); })) return rc;
            engine_.step();
            // Tested before after_frame, so the frontend is not asked to show a scene whose file
            // was broken.
            if (!engine_.broken_scene_error().empty()) {
                fail("broken scene file: " + engine_.broken_scene_error());
                return 2;
            }
            // Filled in through the lambda, because shown itself returns only the error status.
            bool go_on = true;
            if (int rc = shown([&] { go_on = frontend_.after_frame(engine_); })) return rc;
            if (!go_on) return kQuit;
        }
        return 0;
    }

    // Plays whole frames until the time is reached, so a part of a frame is rounded up: with
    // frames of 0.25 s, 1.1 s takes 5 frames. The 1e-9 keeps rounding in the sum from adding one
    // more.
    int advance_seconds(double s) {
        double elapsed = 0;
        while (elapsed + 1e-9 < s) {
            if (int rc = step(1)) return rc;
            elapsed += engine_.delta_time();
        }
        return 0;
    }

    // Reports a missing object itself, so callers only test the result and return 1. click and
    // print use find_any instead, as they have an answer for an inactive object too.
    engine::Ref<engine::SceneObject> need(const Command& c, const std::string& name) {
        auto o = engine_.find(name);
        if (!o) fail("line " + std::to_string(c.line) + ": " + c.name + ": no active object \"" + name + "\"");
        return o;
    }

    // Runs one command that validate has accepted, which is why the parse results are not tested
    // here. Commands such as load, press, set and call run no frame of their own, so several of
    // them can take place before the same frame.
    int exec(const Command& c) {
        const auto& a = c.args;
        long n = 0;
        double d = 0;
        const std::string& k = c.name;
        if (k == "frames") {
            parse_count(a[0], n);
            return step(n);
        }
        if (k == "wait") {
            parse_seconds(a[0], d);
            return advance_seconds(d);
        }
        if (k == "until-scene") {
            // Stays at 60 unless the script gives a MAX.
            double max = 60;
            if (a.size() == 2) parse_seconds(a[1], max);
            double elapsed = 0;
            // A scene that is already there ends the wait without a frame. A pending load keeps it
            // going even when the name matches, so a reload of the current scene is waited for as
            // well.
            while (!(engine_.scene_name() == a[0] && !engine_.scene_load_pending())) {
                // Tested before the step, so a MAX of 0 looks once and fails without running a
                // frame.
                if (elapsed + 1e-9 >= max) {
                    fail("line " + std::to_string(c.line) + ": scene \"" + a[0] + "\" not loaded after " +
                         engine::format_value(max) + " s");
                    return 1;
                }
                if (int rc = step(1)) return rc;
                elapsed += engine_.delta_time();
            }
            return 0;
        }
        if (k == "load") {
            engine_.load_scene(a[0]);
            return 0;
        }
        if (k == "click") {
            // A missing object or button is a script failure and returns 1, while a button that a
            // finger cannot reach only gives a warning further down.
            auto o = engine_.find_any(a[0]);
            if (!o) {
                fail("line " + std::to_string(c.line) + ": click: no active object \"" + a[0] + "\"");
                return 1;
            }
            auto b = o->get<engine::Button>();
            if (!b) {
                fail("line " + std::to_string(c.line) + ": click: \"" + a[0] + "\" has no button");
                return 1;
            }
            // A finger's press and release at the centre of the button's rectangle, in one frame.
            FingerPress f = button_press(engine_, *o, *b);
            if (!f.why_not.empty()) {
                emit("warning", "line " + std::to_string(c.line) + ": click: \"" + a[0] + "\" " + f.why_not + ", not clicked");
                // A click that is not carried out still takes its one frame, so the timing of the
                // rest of the script stays the same.
                return step(1);
            }
            engine_.pointer_press(f.at);
            engine_.pointer_release();
            return step(1);
        }
        if (k == "drag") {
            // Both objects and the camera are checked before the pointer goes down, so a failed
            // drag leaves no press behind.
            auto from = need(c, a[0]);
            if (!from) return 1;
            auto to = need(c, a[1]);
            if (!to) return 1;
            // The camera is needed to turn the world positions of both objects into screen points.
            if (!engine_.main_camera()) {
                fail("line " + std::to_string(c.line) + ": drag: no main camera");
                return 1;
            }
            long frames = 10;
            if (a.size() == 3) parse_count(a[2], frames);
            FingerPress f = piece_press(engine_, *from);
            if (!f.why_not.empty()) {
                // The finger finds nothing to take; the drag's frames pass all the same.
                emit("warning", "line " + std::to_string(c.line) + ": drag: \"" + a[0] + "\" " + f.why_not + ", not dragged");
                // As many frames as a real drag: one for the press, the moves, one to hold and one
                // for the release. The default of 10 moves makes 13.
                return step(frames + 3);
            }
            engine::Vec2 p0 = f.at;
            // Read once, before the press. If the target moves during the drag, the pointer still
            // goes to where it was.
            engine::Vec2 p1 = engine_.world_to_screen(to->position());
            engine_.pointer_press(p0);
            if (int rc = step(1)) return rc;
            for (long i = 1; i <= frames; ++i) {
                // Counting from 1 makes the last t exactly 1, so the final move reaches the
                // target: with 10 frames t runs 0.1, 0.2 and so on to 1. validate has refused a
                // count of 0, which would divide by zero.
                float t = static_cast<float>(i) / static_cast<float>(frames);
                engine_.pointer_move({p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t});
                if (int rc = step(1)) return rc;
            }
            if (int rc = step(1)) return rc;
            engine_.pointer_release();
            return step(1);
        }
        if (k == "press" || k == "move") {
            double x = 0, y = 0;
            parse_pixel(a[0], x);
            parse_pixel(a[1], y);
            engine::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
            if (k == "press")
                engine_.pointer_press(p);
            else
                engine_.pointer_move(p);
            return 0;
        }
        if (k == "release") {
            engine_.pointer_release();
            return 0;
        }
        if (k == "call") {
            auto o = need(c, a[0]);
            if (!o) return 1;
            // Looked up first, so that a misspelt method ends the script with status 1 instead of
            // just being handed to send_message.
            bool any = false;
            for (auto& comp : o->components()) any = any || comp->has_method(a[1]);
            if (!any) {
                fail("line " + std::to_string(c.line) + ": call: no component of \"" + a[0] + "\" has a method \"" +
                     a[1] + "\"");
                return 1;
            }
            o->send_message(a[1]);
            return 0;
        }
        if (k == "set") {
            // validate has already found this field, so the pointer is not null.
            if (!state_field(a[0])->set(a[1])) {
                fail("line " + std::to_string(c.line) + ": set: \"" + a[1] + "\" does not fit " + a[0]);
                return 2;
            }
            return 0;
        }
        if (k == "network") {
            engine_.set_reachability(a[0] == "on" ? engine::Reachability::ViaLocalAreaNetwork
                                                  : engine::Reachability::NotReachable);
            return 0;
        }
        if (k == "fill") {
            std::string source = a.size() == 2 ? a[1] : "";
            if (!adlib::simulation(engine_).set_fill(source, a[0] == "on")) {
                fail("line " + std::to_string(c.line) + ": fill: no ad source \"" + source + "\"");
                return 2;
            }
            return 0;
        }
        if (k == "print") {
            // Sent through the log as kind print, so an expect can match the whole description. A
            // missing object is described as missing and does not fail the script.
            emit("print", describe(a[0]));
            return 0;
        }
        if (k == "state") {
            std::string s;
            // Builds one line of NAME=VALUE pairs parted by blanks. Its kind is state, which
            // on_line does not compare, so an expect cannot match it.
            for (auto& f : game::state_fields()) {
                if (!s.empty()) s += ' ';
                s += f.name + "=" + f.get();
            }
            emit("state", s);
            return 0;
        }
        if (k == "shot") {
            // Catches the exception here instead of using shown, so that the message carries the
            // script's line number.
            try {
                frontend_.shot(engine_, a[0]);
            } catch (const std::exception& e) {
                fail("line " + std::to_string(c.line) + ": shot: " + e.what());
                return 2;
            }
            return 0;
        }
        if (k == "expect") {
            // expect runs no frame and waits for nothing: the text must have come before this
            // command, after the expect before it or since the session began.
            if (!awaited_seen_) {
                fail("line " + std::to_string(c.line) + ": expected log line \"" + a[0] + "\"");
                return 1;
            }
            return 0;
        }
        return 0;
    }

    // Keeps a name with spaces together in the output, where fields are parted by spaces: Big
    // Crane is written as "Big Crane" with its quotes.
    std::string quoted(const std::string& name) {
        return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
    }

    // Component fields are added only for components that the object has: sprite=off means a
    // disabled renderer, and no sprite field means none at all.
    std::string describe(const std::string& name) {
        auto o = engine_.find_any(name);
        if (!o) return quoted(name) + " missing";
        std::string s = quoted(name);
        s += " active=" + std::string(o->active_in_hierarchy() ? "1" : "0");
        s += " parent=" + (o->parent_ptr() ? quoted(o->parent_ptr()->name()) : std::string("-"));
        s += " local=" + fmt(o->local_position());
        s += " world=" + fmt(o->position());
        s += " scale=" + fmt(o->local_scale());
        if (auto sr = o->get<engine::SpriteRenderer>()) s += std::string(" sprite=") + (sr->enabled() ? "on" : "off");
        if (auto bc = o->get<engine::BoxCollider>()) s += std::string(" collider=") + (bc->enabled() ? "on" : "off");
        if (auto im = o->get<engine::Image>()) s += std::string(" image=") + (im->enabled() ? "on" : "off");
        if (auto bt = o->get<engine::Button>()) s += std::string(" button=") + (bt->enabled() ? "on" : "off");
        // Found by its type name among the components, and printed as 0 when absent, unlike the
        // fields above.
        bool drag = false;
        for (auto& comp : o->components()) drag = drag || comp->type_name() == "Drag";
        s += std::string(" Drag=") + (drag ? "1" : "0");
        return s;
    }

    const RunOptions& opt_;
    std::ostream& out_;
    Frontend& frontend_;
    engine::Engine engine_;
    std::optional<std::string> awaited_;  // the text of the next expect
    bool awaited_seen_ = false;           // a log or print line equal to it came since the last expect
};

// Without --scenes: the working folder's scenes/, else the game's own beside the executable, where a build
// tree links and an install puts them (BUILDSITE_DATA_FROM_BIN, relative to the executable's folder).
std::string default_scene_dir() {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be looked at counts as no folder.
    if (std::filesystem::is_directory("scenes", ec)) return "scenes";
    // On Linux this link leads to the running executable. Where it cannot be read ec is set and
    // the step is skipped.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Resolves .. parts in the text of the path alone: with ../data as the relative part,
        // /opt/game/bin becomes /opt/game/data/scenes.
        auto dir = (exe.parent_path() / BUILDSITE_DATA_FROM_BIN / "scenes").lexically_normal();
        if (std::filesystem::is_directory(dir, ec)) return dir.string();
    }
    // Returned although no such folder was found, so callers get a path in every case and need no
    // branch for a failed search.
    return "scenes";
}

}  // namespace

// Without a frontend it makes a Pictures of its own; a given one is used as it is, and the picture
// options are then not read here. Problems before the session go to err with status 2, later ones
// appear as fail lines in out.
int run(const RunOptions& options, std::ostream& out, std::ostream& err, Frontend* frontend) {
    // A copy, because the scene folder may be filled in. The session refers to this copy, which
    // lives until run returns.
    RunOptions opt = options;
    if (opt.scene_dir.empty()) opt.scene_dir = default_scene_dir();
    Script script;
    if (!opt.script.empty()) {
        try {
            script = Script(engine::read_regular_file(opt.script));
        } catch (const engine::FileReadError& e) {
            err << "buildsite: cannot read script " << escaped(e.what()) << "\n";
            return 2;
        } catch (const ScriptError& e) {
            err << "buildsite: " << escaped(opt.script) << ": " << escaped(e.message) << "\n";
            return 2;
        }
    }
    // Declared outside the branch and before the session, which keeps a reference to it and so
    // must be destroyed first.
    std::unique_ptr<Pictures> pictures;
    if (!frontend) {
        try {
            pictures = std::make_unique<Pictures>(opt.shots_dir, opt.shots_every);
        } catch (const std::exception& e) {
            err << "buildsite: " << escaped(e.what()) << "\n";
            return 2;
        }
        frontend = pictures.get();
    }
    Session s(opt, out, *frontend);
    int rc = s.run(script);
    out.flush();
    // The player closing the window is a normal end, so it is reported as success.
    return rc == Session::kQuit ? 0 : rc;
}

// Options are read from left to right and a repeated one takes its last value. --help among them
// stops the reading at once, so it hides errors after it but not those before it.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << "buildsite: a children's construction game.\n\n" << kUsage << "\n" << kRunHelp;
        // Calling with no arguments shows the same text as --help but counts as bad usage.
        return args.empty() ? 2 : 0;
    }
    if (args[0] != "run" && args[0] != "play") {
        std::cerr << "buildsite: unknown command \"" << escaped(args[0]) << "\"\n" << kUsage;
        return 2;
    }
    RunOptions opt;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not read it as an option next. The value is
        // taken whatever it looks like: in "--script --offline" the script's name is --offline.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        long n;
        double d;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage << "\n" << kRunHelp;
            return 0;
        } else if (a == "--offline") {
            opt.offline = true;
        } else if (a == "--scene" || a == "--script" || a == "--scenes" || a == "--fps" || a == "--seed" ||
                   a == "--seconds" || a == "--repeat" ||
                   ((a == "--shots" || a == "--shots-every") && args[0] == "run")) {
            auto v = value();
            // An empty value is refused because later code takes an empty script, scene folder or
            // picture folder to mean that the option was not given.
            if (!v || v->empty()) {
                std::cerr << "buildsite: " << a << " needs a value\n" << kUsage;
                return 2;
            }
            if (a == "--scene") opt.scene = *v;
            if (a == "--script") opt.script = *v;
            if (a == "--scenes") opt.scene_dir = *v;
            if (a == "--shots") opt.shots_dir = *v;
            if (a == "--fps") {
                // The lower limit keeps the frame time in Session::config from dividing by zero.
                if (!parse_number<long>(*v, 1, 1000, n)) {
                    std::cerr << "buildsite: --fps needs a whole number from 1 to 1000\n";
                    return 2;
                }
                opt.fps = static_cast<int>(n);
            }
            if (a == "--seed") {
                unsigned long long seed;
                // The upper limit makes the cast below lossless. from_chars takes no minus sign
                // for an unsigned type, so "-1" is refused instead of wrapping round.
                if (!parse_number<unsigned long long>(*v, 0, UINT32_MAX, seed)) {
                    std::cerr << "buildsite: --seed needs a whole number from 0 to " << UINT32_MAX << "\n";
                    return 2;
                }
                opt.seed = static_cast<unsigned>(seed);
            }
            if (a == "--seconds") {
                if (!parse_seconds(*v, d)) {
                    std::cerr << "buildsite: --seconds needs a number of seconds from 0 to " << engine::format_value(kMaxSeconds) << "\n";
                    return 2;
                }
                opt.seconds = d;
            }
            // parse_seconds accepts 0, which stands for no timed pictures, so the value has to be
            // tested again. It is parsed straight into the options, as a failure ends the program
            // anyway.
            if (a == "--shots-every" && !(parse_seconds(*v, opt.shots_every) && opt.shots_every > 0)) {
                std::cerr << "buildsite: --shots-every needs a number of seconds above 0\n";
                return 2;
            }
            if (a == "--repeat") {
                if (!parse_number<long>(*v, 1, 1000, n)) {
                    std::cerr << "buildsite: --repeat needs a whole number from 1 to 1000\n";
                    return 2;
                }
                opt.repeat = static_cast<int>(n);
            }
        } else {
            std::cerr << "buildsite: unknown option \"" << escaped(a) << "\"\n" << kUsage;
            return 2;
        }
    }
    // Tested after the loop, so the two options may come in either order.
    if (opt.shots_every > 0 && opt.shots_dir.empty()) {
        std::cerr << "buildsite: --shots-every needs --shots DIR\n" << kUsage;
        return 2;
    }
    if (args[0] == "play") return play(opt, std::cout, std::cerr);
    // No frontend is passed, so run makes the headless one from the picture options.
    return run(opt, std::cout, std::cerr);
}

}  // namespace app
