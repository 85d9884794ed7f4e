#include "engine/scene_file.hpp"

#include <fstream>
#include <sstream>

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

Vec3 read_vec3(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) throw FieldError("expected an array of 3 numbers");
    for (auto& v : j)
        if (!v.is_number()) throw FieldError("expected an array of 3 numbers");
    return {static_cast<float>(j[0].get<double>()), static_cast<float>(j[1].get<double>()),
            static_cast<float>(j[2].get<double>())};
}

constexpr std::string_view kObjectKeys[] = {"name",       "id",       "tag",    "active", "position", "rotation",
                                            "scale",      "components", "children", "prefab", "overrides"};

bool known_object_key(std::string_view k, bool prefab_use) {
    for (std::string_view ok : kObjectKeys)
        if (k == ok) return prefab_use || (ok != "prefab" && ok != "overrides");
    return false;
}

}  // namespace

struct SceneBuilder::Scope : LoadContext {
    SceneBuilder* builder = nullptr;
    std::shared_ptr<Scope> outer;
    std::map<std::string, std::weak_ptr<SceneObject>> objects;
    std::map<std::string, std::weak_ptr<Component>> components;

    Ref<SceneObject> object_by_id(const std::string& id) override {
        if (auto it = objects.find(id); it != objects.end()) return Ref<SceneObject>(it->second.lock());
        return outer ? outer->object_by_id(id) : Ref<SceneObject>();
    }
    Ref<Component> component_by_id(const std::string& id) override {
        if (auto it = components.find(id); it != components.end()) return Ref<Component>(it->second.lock());
        return outer ? outer->component_by_id(id) : Ref<Component>();
    }
    Template prefab(const std::string& name) override {
        auto j = builder->load_prefab(name, "prefab \"" + name + "\"");
        return Template{std::make_shared<const nlohmann::json>(std::move(j)), "prefab " + name};
    }
    bool has_id(const std::string& id) const { return objects.count(id) || components.count(id); }
};

SceneBuilder::SceneBuilder(Engine& engine, std::string source) : engine_(engine), source_(std::move(source)) {}

void SceneBuilder::fail(const std::string& where, const std::string& message) const {
    throw SceneError(source_ + ": " + where + ": " + message);
}

std::shared_ptr<const nlohmann::json> SceneBuilder::parse_file(const std::filesystem::path& file,
                                                             const std::string& where) {
    std::error_code ec;
    auto mtime = std::filesystem::last_write_time(file, ec);
    auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    auto& cache = engine_.parsed_files();
    std::string key = file.string();
    if (!ec)
        if (auto it = cache.find(key); it != cache.end() && it->second.mtime == mtime && it->second.size == size)
            return it->second.doc;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (where.empty()) throw SceneError(key + ": cannot be read");
        fail(where, "cannot read " + key);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::shared_ptr<const nlohmann::json> doc;
    try {
        doc = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::parse_error& e) {
        std::string msg = e.what();
        if (auto p = msg.find("syntax error"); p != std::string::npos) msg = msg.substr(p);
        throw SceneError(key + ":" + line_col(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + msg);
    }
    if (!ec) cache[key] = {mtime, size, doc};
    return doc;
}

std::vector<std::shared_ptr<SceneObject>> SceneBuilder::build_scene_file(const std::filesystem::path& file) {
    auto doc = parse_file(file, "");
    return build_scene(*doc);
}

std::vector<std::shared_ptr<SceneObject>> SceneBuilder::build_scene(const nlohmann::json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        fail("/", "a scene file is an object with an \"objects\" array");
    for (auto& [k, _] : doc.items())
        if (k != "objects" && k != "name") fail("/" + k, "unknown key");
    auto scope = std::make_shared<Scope>();
    scope->builder = this;
    std::vector<std::shared_ptr<SceneObject>> roots;
    engine_.set_building(true);
    try {
        const auto& objs = doc["objects"];
        for (size_t i = 0; i < objs.size(); ++i)
            roots.push_back(build_object(objs[i], "/objects/" + std::to_string(i), scope, nullptr));
        apply_fields();
    } catch (...) {
        engine_.set_building(false);
        drop_built();
        throw;
    }
    engine_.set_building(false);
    return roots;
}

void SceneBuilder::drop_built() {
    for (auto& o : built_) engine_.destroy_detached(*o);
    built_.clear();
    pending_.clear();
}

std::vector<std::shared_ptr<SceneObject>> SceneBuilder::build_template(const nlohmann::json& object) {
    auto scope = std::make_shared<Scope>();
    scope->builder = this;
    std::vector<std::shared_ptr<SceneObject>> roots;
    engine_.set_building(true);
    try {
        roots.push_back(build_object(object, "/", scope, nullptr));
        apply_fields();
    } catch (const SceneError& e) {
        engine_.set_building(false);
        drop_built();
        throw Missing(std::string("template cannot be created: ") + e.what());
    }
    engine_.set_building(false);
    return roots;
}

nlohmann::json SceneBuilder::load_prefab(const std::string& name, const std::string& where) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        fail(where, "bad prefab name \"" + name + "\"");
    auto path = engine_.config().scene_dir / "prefabs" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) fail(where, "no prefab \"" + name + "\" (" + path.string() + ")");
    auto doc = parse_file(path, where);
    if (!doc->is_object()) fail(where, "prefab " + path.string() + " is not an object");
    return *doc;
}

std::shared_ptr<SceneObject> SceneBuilder::build_object(const nlohmann::json& j0, const std::string& where,
                                                        const std::shared_ptr<Scope>& scope, SceneObject* parent) {
    if (!j0.is_object()) fail(where, "an object must be a JSON object");
    const nlohmann::json& j = j0;
    std::shared_ptr<Scope> inner = scope;
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) fail(where + "/prefab", "expected a prefab name");
        if (++prefab_depth_ > 8) fail(where, "prefabs nested too deep");
        nlohmann::json base = load_prefab(j["prefab"].get<std::string>(), where + "/prefab");
        for (const char* k : {"name", "tag", "active", "position", "rotation", "scale"})
            if (j.contains(k)) base[k] = j[k];
        if (j.contains("overrides")) {
            const auto& ov = j["overrides"];
            if (!ov.is_object()) fail(where + "/overrides", "expected an object of component types");
            for (auto& [type, fields] : ov.items()) {
                if (!fields.is_object()) fail(where + "/overrides/" + type, "expected an object of fields");
                bool found = false;
                if (base.contains("components"))
                    for (auto& c : base["components"])
                        if (c.is_object() && c.value("type", "") == type) {
                            for (auto& [f, v] : fields.items()) c[f] = v;
                            found = true;
                            break;
                        }
                if (!found) fail(where + "/overrides/" + type, "the prefab has no component " + type);
            }
        }
        for (auto& [k, _] : j.items())
            if (!known_object_key(k, true)) fail(where + "/" + k, "unknown key");
        std::string outer_id = j.value("id", "");
        // Ids inside a prefab are its own; the use site's id names the prefab's root.
        inner = std::make_shared<Scope>();
        inner->builder = this;
        inner->outer = scope;
        base.erase("id");
        merged_.push_back(std::move(base));
        auto obj = build_object(merged_.back(), where + " (prefab " + j["prefab"].get<std::string>() + ")", inner, parent);
        if (!outer_id.empty()) {
            if (scope->has_id(outer_id)) fail(where + "/id", "duplicate id \"" + outer_id + "\"");
            scope->objects[outer_id] = obj;
        }
        --prefab_depth_;
        return obj;
    }
    for (auto& [k, _] : j.items())
        if (!known_object_key(k, false)) fail(where + "/" + k, "unknown key");
    if (!j.contains("name") || !j["name"].is_string()) fail(where + "/name", "every object needs a name");
    std::string name = j["name"].get<std::string>();
    std::string at = where + " (\"" + name + "\")";
    auto obj = std::make_shared<SceneObject>(engine_, name);
    built_.push_back(obj);
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
    }
    try {
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail(at + "/tag", "expected a text");
            obj->set_tag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(at + "/active", "expected true or false");
            obj->active_ = j["active"].get<bool>();
        }
        if (j.contains("position")) obj->local_pos_ = read_vec3(j["position"]);
        if (j.contains("rotation")) obj->local_rot_ = read_vec3(j["rotation"]);
        if (j.contains("scale")) obj->local_scale_ = read_vec3(j["scale"]);
    } catch (const FieldError& e) {
        fail(at, e.what());
    }
    if (j.contains("id")) {
        if (!j["id"].is_string()) fail(at + "/id", "expected a text");
        std::string id = j["id"].get<std::string>();
        if (scope->has_id(id)) fail(at + "/id", "duplicate id \"" + id + "\"");
        scope->objects[id] = obj;
    }
    if (j.contains("components")) {
        const auto& comps = j["components"];
        if (!comps.is_array()) fail(at + "/components", "expected an array");
        for (size_t i = 0; i < comps.size(); ++i) {
            const auto& cj = comps[i];
            std::string cw = at + "/components/" + std::to_string(i);
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                fail(cw, "a component needs a \"type\"");
            std::string type = cj["type"].get<std::string>();
            const ClassInfo* info = engine_.registry().by_name(type);
            if (!info) fail(cw + "/type", "unknown component type \"" + type + "\"");
            cw += " (" + type + ")";
            auto comp = info->make();
            comp->class_ = info;
            obj->add_component(comp);
            for (auto& [k, v] : cj.items()) {
                if (k == "type") continue;
                if (k == "id") {
                    if (!v.is_string()) fail(cw + "/id", "expected a text");
                    std::string id = v.get<std::string>();
                    if (scope->has_id(id)) fail(cw + "/id", "duplicate id \"" + id + "\"");
                    scope->components[id] = comp;
                    continue;
                }
                if (k == "enabled") {
                    if (!v.is_boolean()) fail(cw + "/enabled", "expected true or false");
                    comp->enabled_ = v.get<bool>();
                    continue;
                }
                if (!info->field(k)) fail(cw + "/" + k, "unknown field \"" + k + "\" of " + type);
                pending_.push_back({comp, k, &v, scope, cw + "/" + k});
            }
        }
    }
    if (j.contains("children")) {
        const auto& ch = j["children"];
        if (!ch.is_array()) fail(at + "/children", "expected an array");
        for (size_t i = 0; i < ch.size(); ++i) build_object(ch[i], at + "/children/" + std::to_string(i), scope, obj.get());
    }
    return obj;
}

// Fields are set once every object exists, so references may point forward.
void SceneBuilder::apply_fields() {
    for (auto& p : pending_) {
        const FieldInfo* f = p.component->class_info()->field(p.field);
        try {
            f->set(*p.component, *p.value, *p.scope);
        } catch (const FieldError& e) {
            fail(p.where, e.what());
        } catch (const Missing& e) {
            fail(p.where, e.what());
        } catch (const SceneError& e) {
            // A prefab named by a field: its own message already names the file.
            throw SceneError(source_ + ": " + p.where + ": " + e.what());
        } catch (const nlohmann::json::exception& e) {
            fail(p.where, e.what());
        }
    }
    pending_.clear();
}

}  // namespace engine
