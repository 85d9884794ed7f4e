/*
 * Ties script classes to their names and builds the table through which text reads and writes the
 * game state. Each row of the table pairs a name with closures that print, set and test one field,
 * and arrive() looks rows up by that name. The parsers share one contract: they take the whole
 * text or refuse it, and write their output only on success, so a refused text leaves the field as
 * it was.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/core/GameManager.hpp"
#include "game/core/LoadingScene.hpp"
#include "game/game.hpp"
#include "game/input/Drag.hpp"
#include "game/input/dragNdrop.hpp"
#include "game/menus/CrossPromotions.hpp"
#include "game/menus/GamesLink.hpp"
#include "game/menus/PrivacyPolicy.hpp"
#include "game/menus/loading.hpp"
#include "game/menus/mainpage.hpp"

namespace game {

void register_menus(engine::Registry& r) {
    r.add<LoadingScene>("LoadingScene");
    r.add<Drag>("Drag");
    r.add<dragNdrop>("dragNdrop");
    r.add<mainpage>("mainpage");
    r.add<loading>("loading");
    r.add<PrivacyPolicy>("PrivacyPolicy");
    r.add<CrossPromotions>("CrossPromotions");
    r.add<GamesLink>("GamesLink");
}

namespace {

// Nine significant digits are enough for any finite float to survive the trip to text and back.
// The price is a longer text: 23.2 prints as 23.2000008.
std::string float_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The end pointer must reach the end of the text, so "12" passes while "12a" and "12 " are
// refused. from_chars takes no leading blank or plus sign, and a number too large for int comes
// back as an error.
bool parse_int(std::string_view s, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
    out = v;
    return true;
}

// Only finite numbers: a NaN or an infinity in the game state never compares or moves sensibly again.
bool parse_float(std::string_view s, float& out) {
    float v = 0;
    // from_chars reads the words "inf" and "nan" without an error, so only the isfinite test turns
    // them away. A number beyond float range, such as 1e60, already fails through ec.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Exactly these four spellings, in lower case: "True" or "2" is refused.
bool parse_bool(std::string_view s, bool& out) {
    if (s == "0" || s == "false") out = false;
    else if (s == "1" || s == "true") out = true;
    else return false;
    return true;
}

// Three numbers parted by commas, with no blanks. From "39.5,2.20000005,0" the first two passes
// each cut at the next comma, and the third takes all that is left. A fourth number is therefore
// refused: "1,2,3,4" leaves "3,4" for the last pass, which parse_float rejects.
bool parse_vec3(std::string_view s, engine::Vec3& out) {
    float v[3];
    for (int k = 0; k < 3; ++k) {
        size_t comma = k < 2 ? s.find(',') : s.size();
        if (comma == std::string_view::npos) return false;
        if (!parse_float(s.substr(0, comma), v[k])) return false;
        s = k < 2 ? s.substr(comma + 1) : std::string_view{};
    }
    // Written only once all three parts have parsed, so a bad z cannot leave a new x and y behind.
    out = {v[0], v[1], v[2]};
    return true;
}

// Whether a text fits a field, without touching the field.
template <class T, bool (*Parse)(std::string_view, T&)>
bool fits(std::string_view s) {
    // Parses into a scratch value with the same parser that the field's set uses, so the two
    // cannot disagree.
    T v{};
    return Parse(s, v);
}

// The closures hold a member pointer, not an address, and ask for the instance at each call.
StateField int_field(std::string name, int GameManager::*m) {
    return {std::move(name), [m] { return std::to_string(GameManager::Instance().*m); },
            [m](std::string_view s) { return parse_int(s, GameManager::Instance().*m); }, fits<int, parse_int>};
}

StateField bool_field(std::string name, bool GameManager::*m) {
    return {std::move(name), [m] { return std::string(GameManager::Instance().*m ? "1" : "0"); },
            [m](std::string_view s) { return parse_bool(s, GameManager::Instance().*m); }, fits<bool, parse_bool>};
}

StateField float_field(std::string name, float GameManager::*m) {
    return {std::move(name), [m] { return float_text(GameManager::Instance().*m); },
            [m](std::string_view s) { return parse_float(s, GameManager::Instance().*m); }, fits<float, parse_float>};
}

// Holds a plain address, so the int must outlive the table, as the LoadingScene statics do.
StateField static_field(std::string name, int* p) {
    return {std::move(name), [p] { return std::to_string(*p); }, [p](std::string_view s) { return parse_int(s, *p); },
            fits<int, parse_int>};
}

}  // namespace

// Every GameManager field in declaration order, then the LoadingScene statics.
const std::vector<StateField>& state_fields() {
    using G = GameManager;
    // Built on the first call and kept, so the returned reference stays valid. arrive() passes
    // over a name that has no row here, so renaming a row silently drops that value from the
    // arrivals.
    static const std::vector<StateField> fields = {
        bool_field("b_load_scen", &G::b_load_scen),
        int_field("countnum", &G::countnum),
        int_field("counttool3", &G::counttool3),
        int_field("counttool4", &G::counttool4),
        int_field("i", &G::i),
        int_field("counttool2", &G::counttool2),
        int_field("counttool", &G::counttool),
        int_field("countwheel", &G::countwheel),
        int_field("countone", &G::countone),
        int_field("counttwo", &G::counttwo),
        int_field("countthree", &G::countthree),
        int_field("woodcount", &G::woodcount),
        int_field("rodcount", &G::rodcount),
        int_field("count2", &G::count2),
        int_field("countvar", &G::countvar),
        int_field("count", &G::count),
        bool_field("check", &G::check),
        int_field("i_is_getInt", &G::i_is_getInt),
        bool_field("b_tab_1", &G::b_tab_1),
        bool_field("b_tab_2", &G::b_tab_2),
        bool_field("b_tab_3", &G::b_tab_3),
        bool_field("b_tab_4", &G::b_tab_4),
        bool_field("b_tab_5", &G::b_tab_5),
        bool_field("b_gift_p_1", &G::b_gift_p_1),
        bool_field("b_gift_p_2", &G::b_gift_p_2),
        bool_field("b_gift_p_3", &G::b_gift_p_3),
        bool_field("b_gift_p_4", &G::b_gift_p_4),
        bool_field("b_gift_p_5", &G::b_gift_p_5),
        bool_field("b_gift_p_6", &G::b_gift_p_6),
        bool_field("b_gift_p_7", &G::b_gift_p_7),
        bool_field("b_gift_p_8", &G::b_gift_p_8),
        bool_field("b_gift_p_9", &G::b_gift_p_9),
        {"is_old_position",
         [] {
             auto p = GameManager::Instance().is_old_position;
             // The same form that parse_vec3 reads, so a finite position printed here can be set
             // again.
             return float_text(p.x) + "," + float_text(p.y) + "," + float_text(p.z);
         },
         [](std::string_view s) { return parse_vec3(s, GameManager::Instance().is_old_position); },
         fits<engine::Vec3, parse_vec3>},
        bool_field("b_is_tf", &G::b_is_tf),
        float_field("f_is_scaling", &G::f_is_scaling),
        static_field("SceneNumber", &LoadingScene::SceneNumber),
        static_field("loadNumber", &LoadingScene::loadNumber),
    };
    return fields;
}

}  // namespace game
