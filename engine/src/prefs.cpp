#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/engine.hpp"

namespace engine {

std::filesystem::path default_data_dir() {
    if (const char* d = std::getenv("BUILDSITE_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "buildsite";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/buildsite";
    return std::filesystem::temp_directory_path() / "buildsite";
}

Prefs::Prefs(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_);
    try {
        auto j = nlohmann::json::parse(in);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [k, v] : j.items()) {
            if (!v.is_number_integer()) throw std::runtime_error("value of \"" + k + "\" is not an integer");
            values_[k] = v.get<int>();
        }
    } catch (const std::exception& e) {
        values_.clear();
        log_.error("preferences file " + file_.string() + " is broken (" + e.what() + "); starting with none");
    }
}

int Prefs::get_int(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Prefs::set_int(const std::string& key, int value) {
    values_[key] = value;
    save();
}

void Prefs::save() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    // A temporary of this process's own, renamed over the file: a reader never sees half a file.
    auto tmp = file_;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            log_.error("preferences could not be written to " + file_.string());
            return;
        }
    }
    std::filesystem::rename(tmp, file_, ec);
    if (ec) log_.error("preferences could not be written to " + file_.string() + " (" + ec.message() + ")");
}

}  // namespace engine
