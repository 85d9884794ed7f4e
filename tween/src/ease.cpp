// Ease curves (the usual Penner set) and the names of eases and loop types.
#include <array>
#include <cmath>

#include "text.hpp"
#include "tween/tween.hpp"

namespace tween {

namespace {

// Used by the sine, elastic, spring and punch curves.
constexpr double pi = 3.14159265358979323846;

// Four parabolas of the same steepness, each shifted to its own low point and lifted so that
// neighbours meet. The first reaches 1 at t = 1 / 2.75, and the last returns to 1 at t = 1, as
// 7.5625 x (0.125 / 2.75)^2 + 0.984375 = 1.
double out_bounce(double t) {
    constexpr double n1 = 7.5625, d1 = 2.75;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        // t becomes the distance from the middle of this arc, so the arc is lowest, at 0.75, when
        // t was 1.5 / 2.75.
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1) {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

// Expects t strictly between 0 and 1, which ease() ensures. Outside that range the circ roots can
// turn NaN, and some formulas miss the ends slightly: easeInExpo would give 2^-10 at t = 0, not 0.
double curve(EaseType type, double t) {
    constexpr double back = 1.70158, back_io = back * 1.525;
    constexpr double elastic = 2 * pi / 3, elastic_io = 2 * pi / 4.5;
    switch (type) {
        case EaseType::linear: return t;
        case EaseType::easeInQuad: return t * t;
        // The "out" forms are the "in" forms mirrored, 1 - f(1 - t): at t = 0.5 this gives 0.75
        // where easeInQuad gives 0.25.
        case EaseType::easeOutQuad: return 1 - (1 - t) * (1 - t);
        // The first half is the "in" curve squeezed into half the time and height, the second its
        // mirror: 0.125 at t = 0.25 and 0.875 at t = 0.75.
        case EaseType::easeInOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case EaseType::easeInCubic: return t * t * t;
        case EaseType::easeOutCubic: return 1 - std::pow(1 - t, 3);
        case EaseType::easeInOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case EaseType::easeInQuart: return std::pow(t, 4);
        case EaseType::easeOutQuart: return 1 - std::pow(1 - t, 4);
        case EaseType::easeInOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
        case EaseType::easeInQuint: return std::pow(t, 5);
        case EaseType::easeOutQuint: return 1 - std::pow(1 - t, 5);
        case EaseType::easeInOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
        case EaseType::easeInSine: return 1 - std::cos(t * pi / 2);
        case EaseType::easeOutSine: return std::sin(t * pi / 2);
        case EaseType::easeInOutSine: return -(std::cos(pi * t) - 1) / 2;
        case EaseType::easeInExpo: return std::pow(2, 10 * t - 10);
        case EaseType::easeOutExpo: return 1 - std::pow(2, -10 * t);
        case EaseType::easeInOutExpo:
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case EaseType::easeInCirc: return 1 - std::sqrt(1 - t * t);
        case EaseType::easeOutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case EaseType::easeInOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
        // Dips below 0 before it rises, about -0.088 at t = 0.5, so callers must accept results
        // outside 0..1.
        case EaseType::easeInBack: return (back + 1) * t * t * t - back * t * t;
        case EaseType::easeOutBack: return 1 + (back + 1) * std::pow(t - 1, 3) + back * std::pow(t - 1, 2);
        case EaseType::easeInOutBack:
            return t < 0.5 ? (std::pow(2 * t, 2) * ((back_io + 1) * 2 * t - back_io)) / 2
                           : (std::pow(2 * t - 2, 2) * ((back_io + 1) * (t * 2 - 2) + back_io) + 2) / 2;
        case EaseType::easeInElastic: return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * elastic);
        // The shift of 0.75 makes the sine -1 at t = 0, so the curve starts at 0 without a jump.
        case EaseType::easeOutElastic: return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * elastic) + 1;
        case EaseType::easeInOutElastic:
            return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * elastic_io)) / 2
                           : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * elastic_io)) / 2 + 1;
        case EaseType::easeInBounce: return 1 - out_bounce(1 - t);
        case EaseType::easeOutBounce: return out_bounce(t);
        // Both halves meet at 0.5, since out_bounce(0) is 0 in each formula at t = 0.5.
        case EaseType::easeInOutBounce: return t < 0.5 ? (1 - out_bounce(1 - 2 * t)) / 2 : (1 + out_bounce(2 * t - 1)) / 2;
        case EaseType::spring:
            // Overshoots and settles.
            return (std::sin(t * pi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) * (1 + 1.2 * (1 - t));
        // Ends at 1 and not back at 0, so the tween still arrives at its target.
        case EaseType::punch:
            // A quick kick past the path that dies away.
            return t + std::pow(2, -10 * t) * std::sin(6 * pi * t);
    }
    // Reached only by a value that is no enumerator; it then runs as linear.
    return t;
}

// The position is the enum value, so the order must follow EaseType. The assert below checks only
// the count, not the order.
constexpr std::array<std::string_view, 33> ease_names = {
    "linear", "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic", "easeOutCubic", "easeInOutCubic",
    "easeInQuart", "easeOutQuart", "easeInOutQuart", "easeInQuint", "easeOutQuint", "easeInOutQuint", "easeInSine",
    "easeOutSine", "easeInOutSine", "easeInExpo", "easeOutExpo", "easeInOutExpo", "easeInCirc", "easeOutCirc",
    "easeInOutCirc", "easeInBack", "easeOutBack", "easeInOutBack", "easeInElastic", "easeOutElastic",
    "easeInOutElastic", "easeInBounce", "easeOutBounce", "easeInOutBounce", "spring", "punch"};
static_assert(ease_names.size() == static_cast<size_t>(EaseType::punch) + 1);

// Indexed by LoopType in the same way, with pingPong at 2.
constexpr std::array<std::string_view, 3> loop_names = {"none", "loop", "pingPong"};

}  // namespace

float ease(EaseType type, float t) {
    // Written as a negated test so that NaN gives 0 too.
    if (!(t > 0)) return 0.0f;
    if (t >= 1) return 1.0f;
    return static_cast<float>(curve(type, t));
}

// On failure `out` is left untouched, and normalize() relies on this to keep the default ease.
bool ease_from_name(std::string_view name, EaseType& out) {
    for (size_t i = 0; i < ease_names.size(); ++i)
        if (detail::same_text(name, ease_names[i])) {
            out = static_cast<EaseType>(i);
            return true;
        }
    return false;
}

bool loop_from_name(std::string_view name, LoopType& out) {
    for (size_t i = 0; i < loop_names.size(); ++i)
        if (detail::same_text(name, loop_names[i])) {
            out = static_cast<LoopType>(i);
            return true;
        }
    return false;
}

}  // namespace tween
