#pragma once
// Parsing the JSON text of a content file, with the place of any fault.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {

// The message starts with the 1-based "line:column" of the fault.
struct JsonTextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int kMaxJsonDepth = 1024;  // arrays and objects inside one another
// Array elements and object members in one text: 20 for each of the most objects a scene file may build.
// A parsed value takes 50 to 100 bytes, against 3 bytes of text for `"",`.
inline constexpr size_t kMaxJsonValues = 2'000'000;

// Refuses text nested deeper than kMaxJsonDepth, or holding more than kMaxJsonValues values, before
// building anything: copies, comparisons and printing of a JSON value recurse, and memory must stay bounded.
nlohmann::json parse_json_text(const std::string& text);

}  // namespace engine
