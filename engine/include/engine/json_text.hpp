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

// Refuses text nested deeper than kMaxJsonDepth before building anything: copies, comparisons and
// printing of a JSON value recurse.
nlohmann::json parse_json_text(const std::string& text);

}  // namespace engine
