#include "engine/json_text.hpp"

namespace engine {

namespace {

// 1-based line and column of a byte offset.
std::string line_col(const std::string& text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Offset of the first character outside strings for which `stop(c)` holds, or npos.
template <class Stop>
size_t first_outside_strings(const std::string& text, Stop stop) {
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (stop(c)) {
            return i;
        }
    }
    return std::string::npos;
}

// Offset of the first bracket nested deeper than `max`, or npos.
size_t too_deep_at(const std::string& text, int max) {
    int depth = 0;
    return first_outside_strings(text, [&](char c) {
        if (c == '[' || c == '{') return ++depth > max;
        if (c == ']' || c == '}') --depth;
        return false;
    });
}

// Offset of the first array element or object member past `max` in the whole text, or npos. Counted as
// commas and opening brackets: each element but the first of its list brings a comma.
size_t too_many_values_at(const std::string& text, size_t max) {
    size_t values = 0;
    return first_outside_strings(text, [&](char c) { return (c == ',' || c == '[' || c == '{') && ++values > max; });
}

// The library's document builder, keeping the position of an error: a number that does not fit a double
// would otherwise come out as an exception without a place.
struct DomParser : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    size_t error_at = 0;
    std::string error;
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& ex) {
        error_at = position;
        error = ex.what();
        return false;
    }
};

}  // namespace

nlohmann::json parse_json_text(const std::string& text) {
    if (size_t at = too_deep_at(text, kMaxJsonDepth); at != std::string::npos)
        throw JsonTextError(line_col(text, at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                            " arrays and objects");
    if (size_t at = too_many_values_at(text, kMaxJsonValues); at != std::string::npos)
        throw JsonTextError(line_col(text, at) + ": more than " + std::to_string(kMaxJsonValues) + " values");
    nlohmann::json doc;
    DomParser parser(doc, false);
    if (!nlohmann::json::sax_parse(text, &parser)) {
        std::string msg = parser.error;
        if (auto p = msg.find("syntax error"); p != std::string::npos)
            msg = msg.substr(p);
        else if (auto q = msg.find("] "); q != std::string::npos)
            msg = msg.substr(q + 2);
        throw JsonTextError(line_col(text, parser.error_at > 0 ? parser.error_at - 1 : 0) + ": " + msg);
    }
    return doc;
}

}  // namespace engine
