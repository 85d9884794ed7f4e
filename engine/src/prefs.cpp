#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/engine.hpp"
#include "engine/json_text.hpp"
#include "engine/regular_file.hpp"

namespace engine {

std::filesystem::path default_data_dir() {
    if (const char* d = std::getenv("BUILDSITE_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "buildsite";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/buildsite";
    return std::filesystem::temp_directory_path() / "buildsite";
}

Prefs::Prefs(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {
    try {
        values_ = read_values(file_);
    } catch (const FileReadError& e) {
        if (!e.missing) log_.error("preferences file " + file_.string() + " is broken (" + e.what() + "); starting with none");
    } catch (const std::exception& e) {
        log_.error("preferences file " + file_.string() + " is broken (" + e.what() + "); starting with none");
    }
}

nlohmann::json Prefs::read_values(const std::filesystem::path& file) {
    auto j = parse_json_text(read_regular_file(file));
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    return j;
}

// What is on disk now, so that a write by another program since is not undone. A regular file that cannot be
// read as preferences is moved aside (one copy) rather than written over: nothing in it is lost.
void Prefs::reread() {
    try {
        values_ = read_values(file_);
        return;
    } catch (const FileReadError& e) {
        if (e.missing) return;
    } catch (const std::exception&) {
    }
    struct stat st {};
    if (::lstat(file_.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) return;
    auto aside = file_;
    aside += ".broken";
    if (::rename(file_.c_str(), aside.c_str()) == 0)
        log_.error("preferences file " + file_.string() + " is broken; it is kept as " + aside.string());
    else
        log_.error("preferences file " + file_.string() + " is broken and could not be kept as " + aside.string() +
                   " (" + std::strerror(errno) + ")");
}

namespace {
const nlohmann::json* readable_int(const nlohmann::json& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return nullptr;
    try {
        detail::integer<int>(*it);
        return &*it;
    } catch (const FieldError&) {
        return nullptr;
    }
}
}  // namespace

int Prefs::get_int(const std::string& key, int fallback) const {
    const nlohmann::json* v = readable_int(values_, key);
    return v ? detail::integer<int>(*v) : fallback;
}

bool Prefs::has_key(const std::string& key) const { return readable_int(values_, key) != nullptr; }

void Prefs::set_int(const std::string& key, int value) {
    reread();
    values_[key] = value;
    save();
}

// The new content goes to a temporary file beside the old one, every write checked, flushed to disk and
// closed, then renamed over it: on any failure the old file stays as it was.
void Prefs::save() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string text = values_.dump(2) + '\n';
    std::string failed = replace_file(file_, text, 0644, true);
    if (!failed.empty()) log_.error("preferences could not be written to " + file_.string() + " (" + failed + ")");
}

}  // namespace engine
