// Hint hands as a player sees them: every walkthrough is played, and before each click and
// drag the drawn rectangles of the hands on screen and of the control about to be used are
// compared. A control must be used under a hand the table names for it, that hand shown and
// overlapping it on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/pictures.hpp"
#include "game/input/Drag.hpp"
#include "game/walkthrough_support.hpp"
#include "render/viewport.hpp"

namespace {

constexpr int kW = 960, kH = 640;

struct Rect {
    float x0, y0, x1, y1;  // output pixels, top-left origin
};

std::optional<Rect> intersect(Rect a, Rect b) {
    Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return std::nullopt;
    return r;
}

// The first component of exactly type T, as the drawer finds it.
template <class T>
T* component(const engine::SceneObject& o) {
    for (auto& c : o.components())
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    return nullptr;
}

bool under_canvas(const engine::SceneObject& o) {
    for (auto p = o.parent(); p; p = p->parent())
        if (component<engine::Canvas>(*p)) return true;
    return false;
}

// Where the drawer puts an object's sprite or UI image in a 960 x 640 picture: the bounds of
// its corners, by the drawer's own projection, clipped to the picture. Nothing when it is not
// drawn (inactive, off, invisible, out of the picture, or a sprite under a canvas, which the
// drawer never draws).
std::optional<Rect> drawn(engine::Engine& e, engine::SceneObject& o) {
    if (!o.active_in_hierarchy()) return std::nullopt;
    engine::Vec2 screen = e.screen_size();
    if (under_canvas(o)) {
        auto* img = component<engine::Image>(o);
        if (!img || !img->enabled() || img->color.a <= 0.002f) return std::nullopt;
        render::Viewport vp = render::letterbox(kW, kH, screen.x / screen.y);
        engine::Vec3 p = o.position(), sc = o.lossy_scale();
        float w = std::fabs(img->size.x * sc.x), h = std::fabs(img->size.y * sc.y), k = vp.h / screen.y;
        float x = vp.x + (p.x - w / 2) / screen.x * vp.w, y = vp.y + (1 - (p.y + h / 2) / screen.y) * vp.h;
        // A canvas outside the picture is not seen either.
        return intersect(Rect{x, y, x + w * k, y + h * k}, {vp.x, vp.y, vp.x + vp.w, vp.y + vp.h});
    }
    auto* sr = component<engine::SpriteRenderer>(o);
    auto cam = e.main_camera();
    if (!sr || !sr->enabled() || sr->color.a <= 0.002f || !cam) return std::nullopt;
    render::Viewport vp = render::letterbox(kW, kH, cam->aspect);
    engine::Vec3 c = cam->object().position();
    float hh = cam->orthographic_size, hw = hh * cam->aspect;
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        engine::Vec3 w = o.transform_point({sx * sr->size.x / 2, sy * sr->size.y / 2, 0});
        float x = vp.x + ((w.x - c.x) / (2 * hw) + 0.5f) * vp.w, y = vp.y + (0.5f - (w.y - c.y) / (2 * hh)) * vp.h;
        r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
    }
    // The world is clipped to the camera's view.
    return intersect(r, {vp.x, vp.y, vp.x + vp.w, vp.y + vp.h});
}

// The hands drawn now, and the names of those switched on but out of the view.
void collect_hands(engine::Engine& e, engine::SceneObject& o, std::map<std::string, Rect>& out,
                   std::set<std::string>& out_of_view) {
    if (!o.active_self()) return;
    if (o.name().rfind("hand", 0) == 0) {
        if (auto r = drawn(e, o))
            out.emplace(o.name(), *r);
        else if (auto* sr = component<engine::SpriteRenderer>(o); sr && sr->enabled() && o.active_in_hierarchy())
            out_of_view.insert(o.name());
    }
    for (auto& c : o.children()) collect_hands(e, *c, out, out_of_view);
}

// (level, step, hand, control): at that step the control is used under that hand. A control
// written with '*' stands for every name that it matches ('*' for any run of characters).
// A row marked `extra` is a press of the walkthrough that is no step: it passes while that
// hand (or, for no hand, none at all) is shown, wherever it stands.
struct Hint {
    const char* level;
    const char* step;
    const char* hand;  // nullptr: no hand is shown
    const char* control;
    bool extra = false;
};

// clang-format off
const Hint kHints[] = {
    {"scene1", "drive in and off", "hand-1", "forward"},
    {"scene1", "first group", "hand-1 (3)", "1"},
    {"scene1", "first group", "hand-1 (3)", "2"},
    {"scene1", "first group", "hand-1 (3)", "3"},
    {"scene1", "second group", "hand-1 (2)", "4"},
    {"scene1", "second group", "hand-1 (2)", "5"},

    {"Scene2", "drive in", "hand-1", "forward"},
    {"Scene2", "first load", "hand-2", "cable"},
    {"Scene2", "first load", "hand-2", "iron-roll"},
    {"Scene2", "first load", "hand-2", "leve"},
    {"Scene2", "first load", "hand-2", "Setting-wheel"},
    {"Scene2", "first load", "hand-2", "p1"},
    {"Scene2", "drive on", "hand-4", "forward"},
    {"Scene2", "cement", "hand-3", "cement-bag"},
    {"Scene2", "cement", "hand-3", "cement-bag2"},
    {"Scene2", "drive on", "hand-7", "forward"},
    {"Scene2", "wood", "hand-5", "logs"},
    {"Scene2", "wood", "hand-5", "bambo"},
    {"Scene2", "drive on", "hand-8", "forward"},
    {"Scene2", "iron", "hand-6", "iron"},
    {"Scene2", "drive off", "hand-9", "forward"},

    {"Scene3", "drive in", "hands3", "forward"},
    {"Scene3", "first stop", "hands34", "p1"},
    {"Scene3", "drive on", "hands38", "forward"},
    {"Scene3", "second stop", "hands35", "box"},
    {"Scene3", "second stop", "hands35", "door"},
    {"Scene3", "drive on", "hands31", "forward"},
    {"Scene3", "third stop", "hands36", "pol"},
    {"Scene3", "drive on", "hands32", "forward"},
    {"Scene3", "fourth stop", "hands37", "stone"},
    {"Scene3", "fourth stop", "hands37", "stone2"},
    {"Scene3", "drive off", "hands33", "forward"},

    {"damscene", "bamboo piece", "hand43", "Bambo1"},
    // One hand for the slab and for the trip back that follows: it marks the bucket.
    {"damscene", "trip back, loader2 home: the bucket's hand stays shown", "hand42", "btnleft", true},
    {"damscene", "trip out, bucket down", "hand4", "btnright"},
    {"damscene", "trip out, bucket down", "hand4", "btndown"},
    {"damscene", "slab into the bucket", "hand42", "road*"},
    {"damscene", "iron bars", "hand44", "iron-bar*"},
    {"damscene", "iron tipers", "hand45", "iron-tiper*"},
    {"damscene", "wood step, mixing step", "hand5", "rightbtn"},
    {"damscene", "wooden walls", "hand53", "*wall-she*"},
    {"damscene", "wood back", "hand5", "topbtn"},
    {"damscene", "mixing tray back", "hand52", "leftbtn"},
    {"damscene", "concrete", "hand56", "Concrete"},
    {"damscene", "sand", "hand54", "Rat"},
    {"damscene", "cement", "hand55", "open-bag"},
    {"damscene", "pour", "hand5", "downbtn"},
    // The top button's hand is a child of the button: it shows while "Panel3" brings the button in.
    {"damscene", "top button that ends the road stage", "hand46", "btntop"},
    // Presses that are no step of the level: no hand is due.
    {"damscene", "round 3's first trip, pressed before its hand shows", nullptr, "btnright"},
    {"damscene", "a second down press before the dam pieces open", "hand58", "downbtn", true},
    {"damscene", "dam pieces", "hand58", "door*"},
    {"damscene", "dam pieces", "hand58", "box*"},

    {"Scene7", "pipe", "hand7", "Bambo1"},
    {"Scene7", "left valve", "hand71", "btn1"},
    {"Scene7", "right valve", "hand72", "btn2"},

    {"Scene8", "drive", "hand8", "btnright"},
    {"Scene8", "next", "hand8", "next"},
    {"Scene9", "drive", "hand9", "btnright"},
    {"Scene9", "next", "hand9", "next"},

    // The pit scenes' one hand stands over whatever comes next, piece or button.
    {"pit", "every step", "hand", "*"},
    {"pit", "the walkthrough's held-back scoop", "hand", "btnleft", true},
    {"pit2", "every step", "hand", "*"},
};
// clang-format on

bool matches(const char* pattern, const std::string& name) {
    std::string p = pattern;
    size_t star = p.find('*');
    if (star == std::string::npos) return p == name;
    std::string head = p.substr(0, star), rest = p.substr(star + 1);
    if (name.rfind(head, 0) != 0) return false;
    if (rest.empty()) return true;
    if (rest.back() == '*') return name.find(rest.substr(0, rest.size() - 1), head.size()) != std::string::npos;
    return name.size() >= head.size() + rest.size() && name.compare(name.size() - rest.size(), rest.size(), rest) == 0;
}

std::string quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\\\"") : std::string(1, c);
    return q + "\"";
}

// The script's words, quotes as the runner reads them.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string t;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) t += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') t += line[i++];
        }
        w.push_back(t);
    }
    return w;
}

constexpr const char* kCheck = "@hint ";

// The walkthrough with a check before every click and drag: `shot "@hint click CONTROL"`,
// `shot "@hint drag PIECE<TAB>TARGET"`.
std::string with_checks(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string l; std::getline(in, l);) {
        auto w = words(l);
        if (w.size() >= 2 && w[0] == "click") out += "shot " + quote(kCheck + w[0] + " " + w[1]) + "\n";
        if (w.size() >= 3 && w[0] == "drag") out += "shot " + quote(kCheck + w[0] + " " + w[1] + "\t" + w[2]) + "\n";
        out += l + "\n";
    }
    return out;
}

// Takes no pictures: a check's shot compares rectangles instead.
class HintCheck : public app::Pictures {
public:
    void shot(engine::Engine& e, const std::string& file) override {
        if (file.rfind(kCheck, 0) != 0) return;
        const std::string use = file.substr(std::string(kCheck).size());
        const bool drag = use.rfind("drag ", 0) == 0;
        std::string control = use.substr(use.find(' ') + 1), target;
        if (auto tab = control.find('\t'); tab != std::string::npos) {
            target = control.substr(tab + 1);
            control.resize(tab);
        }
        const std::string level = e.scene_name();
        std::vector<const Hint*> rows;
        for (const Hint& h : kHints)
            if (level == h.level && matches(h.control, control)) rows.push_back(&h);
        std::map<std::string, Rect> hands;
        off_.clear();
        for (auto& root : e.roots()) collect_hands(e, *root, hands, off_);
        auto obj = e.find(control);
        std::optional<Rect> at = obj ? drawn(e, *obj) : std::nullopt;
        if (rows.empty()) {
            bool level_known = std::any_of(std::begin(kHints), std::end(kHints),
                                           [&](const Hint& h) { return level == h.level; });
            if (level_known)
                faults.push_back(where(e, control) + describe(at, hands) + ": no hand is named for this control");
            return;
        }
        ++checked;
        if (!at) {
            faults.push_back(where(e, control) + ": the control is not drawn");
            return;
        }
        const Rect screen{0, 0, kW, kH};
        for (const Hint* h : rows) {
            if (!h->hand) {
                if (hands.empty()) return;
                continue;
            }
            auto hand = hands.find(h->hand);
            if (hand != hands.end() && h->extra) return;
            if (hand == hands.end()) continue;
            if (auto both = intersect(hand->second, *at); both && intersect(*both, screen)) return;
            // A hand among the pieces of its step may stand over another of them still to be dragged,
            // or over the place they go.
            if (drag && over_a_piece_of(e, level, h->hand, hand->second)) return;
            if (auto to = drag ? e.find(target) : engine::Ref<engine::SceneObject>{}) {
                if (auto r = drawn(e, *to); r && intersect(*r, hand->second)) return;
            }
        }
        faults.push_back(where(e, control) + ", step \"" + rows[0]->step + "\"" + describe(at, hands) +
                         ": no hand named for it lies over it");
    }

    static std::string text(Rect r) {
        return "(" + std::to_string(int(r.x0)) + "," + std::to_string(int(r.y0)) + ")-(" + std::to_string(int(r.x1)) +
               "," + std::to_string(int(r.y1)) + ")";
    }
    std::string describe(std::optional<Rect> at, const std::map<std::string, Rect>& hands) {
        std::string s = at ? " at " + text(*at) : " (not drawn)";
        s += "; hands shown:";
        if (hands.empty()) s += " none";
        for (auto& [name, r] : hands) s += " \"" + name + "\" " + text(r);
        for (auto& name : off_) s += " \"" + name + "\" (out of view)";
        return s;
    }

    bool over_a_piece_of(engine::Engine& e, const std::string& level, const std::string& hand, Rect at) {
        std::vector<engine::SceneObject*> pieces;
        for (auto& root : e.roots()) add_pieces(*root, pieces);
        for (engine::SceneObject* p : pieces) {
            bool named = std::any_of(std::begin(kHints), std::end(kHints), [&](const Hint& h) {
                return level == h.level && h.hand && hand == h.hand && matches(h.control, p->name());
            });
            if (!named) continue;
            auto r = drawn(e, *p);
            if (r && intersect(*r, at)) return true;
        }
        return false;
    }
    static void add_pieces(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
        if (!o.active_self()) return;
        if (component<Drag>(o)) out.push_back(&o);
        for (auto& c : o.children()) add_pieces(*c, out);
    }

    std::string where(engine::Engine& e, const std::string& control) {
        return e.scene_name() + " frame " + std::to_string(e.frame()) + " " + control;
    }

    std::vector<std::string> faults;
    int checked = 0;
    std::set<std::string> off_;
};

class HintPlacement : public ::testing::TestWithParam<const char*> {};

TEST_P(HintPlacement, EveryControlIsUsedUnderItsHand) {
    const std::string name = GetParam();
    const std::filesystem::path original = walkthrough_test::scenario(name);
    std::string text = menus_test::read_text(original);
    const std::string first = text.substr(0, text.find('\n'));
    app::RunOptions opt;
    std::istringstream launch(first.rfind("# run:", 0) == 0 ? first.substr(6) : "");
    for (std::string w, v; launch >> w >> v;)
        if (w == "--scene") opt.scene = v;
    const std::filesystem::path script = std::filesystem::temp_directory_path() /
                                         ("buildsite-hints-" + std::to_string(getpid()) + "-" + name + ".txt");
    std::ofstream(script) << with_checks(text);
    menus_test::reset_statics();
    opt.script = script.string();
    opt.scene_dir = (menus_test::source_dir() / "scenes").string();
    HintCheck check;
    std::ostringstream out, err;
    int status = app::run(opt, out, err, &check);
    std::filesystem::remove(script);
    ASSERT_EQ(status, 0) << out.str() << err.str();
    EXPECT_GT(check.checked, 0) << name << ": no control of the table was used";
    std::string all;
    for (auto& f : check.faults) all += f + "\n";
    EXPECT_TRUE(check.faults.empty()) << check.faults.size() << " controls used without their hand:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Walkthroughs, HintPlacement,
                         ::testing::Values("chain", "damscene-road", "damscene-steps", "scene1", "Scene2", "Scene3",
                                           "Scene7", "Scene8", "Scene9", "pit", "pit2"),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
