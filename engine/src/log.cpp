/*
 * Keeps and forwards log entries, answers queries over the kept ones, and turns numbers and
 * booleans into text. Keeping and the sink are independent, so count and contains see nothing of
 * an entry that went only to the sink.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/engine.hpp"

namespace engine {

void Log::emit(std::string_view kind, std::string_view text) {
    if (keep_) entries_.push_back({std::string(kind), std::string(text)});
    if (sink_) sink_(kind, text);
}

size_t Log::count(std::string_view kind) const {
    size_t n = 0;
    for (auto& e : entries_) n += e.kind == kind;
    return n;
}

bool Log::contains(std::string_view kind, std::string_view text) const {
    for (auto& e : entries_)
        if (e.kind == kind && e.text == text) return true;
    return false;
}

std::string format_value(int v) { return std::to_string(v); }
std::string format_value(long v) { return std::to_string(v); }
std::string format_value(bool v) { return v ? "True" : "False"; }

// Shortest text that reads back as the same value ("10", "0.5"); plain digits
// unless the value is very large or very small ("1e+16", "1e-07").
namespace {
template <class F>
std::string shortest(F v) {
    char buf[64];
    F a = std::fabs(v);
    // 1e15 itself is outside the range and prints as 1e+15. NaN and infinity fail the comparisons
    // and take the general form. The bounds also keep fixed digits short enough for buf.
    bool plain = a == 0 || (a >= F(1e-5) && a < F(1e15));
    auto r = plain ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string format_value(double v) { return shortest(v); }
std::string format_value(float v) { return shortest(v); }

}  // namespace engine
