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

// Shortest text that reads back as the same value ("10", "0.5").
std::string format_value(double v) {
    char buf[64];
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

std::string format_value(float v) {
    char buf[64];
    for (int prec = 1; prec <= 9; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace engine
