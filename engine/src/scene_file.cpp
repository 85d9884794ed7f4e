/*
 * Turns scene and prefab JSON into objects in two stages: build_object creates the tree with its
 * components and queues their fields in pending_, then apply_fields sets them. References are
 * looked up through a chain of Scopes, one for the scene or template and one more for each object
 * built from a prefab. Places link each JSON position to the one above it, so an error can name
 * where it arose. The finished roots are handed back unindexed and asleep; Engine::commit_roots
 * puts them in the scene. Queued fields point into the parsed documents, which must outlive the
 * build.
 */
#include "engine/scene_file.hpp"

#include <malloc.h>

#include <algorithm>

#include "engine/json_text.hpp"
#include "engine/regular_file.hpp"

namespace engine {

namespace {

Vec3 read_vec3(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) throw FieldError("expected an array of 3 numbers");
    return {detail::number(j[0]), detail::number(j[1]), detail::number(j[2])};
}

constexpr std::string_view kObjectKeys[] = {"name",       "id",       "tag",    "active", "position", "rotation",
                                            "scale",      "components", "children", "prefab", "overrides"};
// What a prefab use may set on the prefab's root object.
constexpr const char* kUseKeys[] = {"name", "tag", "active", "position", "rotation", "scale"};

// "prefab" and "overrides" count as known in a prefab use alone, so an "overrides" without a
// "prefab" is refused.
bool known_object_key(std::string_view k, bool prefab_use) {
    for (std::string_view ok : kObjectKeys)
        if (k == ok) return prefab_use || (ok != "prefab" && ok != "overrides");
    return false;
}

// Null when the key is absent; otherwise a pointer into j, valid as long as its document.
const nlohmann::json* member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

}  // namespace

// The ids of one scene, template or prefab use. Lookups try this scope first and then the outer
// ones, so a prefab can refer to ids around it while its own ids hide equal ones outside. The
// pointers are weak, so a scope keeps no object alive.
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
    // Loads the description but builds nothing; a missing or unparsable prefab therefore fails
    // when the field is set, not at instantiate.
    Template prefab(const std::string& name) override {
        auto where = builder->place(nullptr, "prefab \"" + name + "\"");
        return Template{builder->load_prefab(name, where), "prefab " + name};
    }
    // Looks at this scope alone, so equal ids in different scopes do not clash; objects and
    // components share one set of ids.
    bool has_id(const std::string& id) const { return objects.count(id) || components.count(id); }
};

SceneBuilder::SceneBuilder(Engine& engine, std::string source) : engine_(engine), source_(std::move(source)) {}

// Callers keep the returned pointers, so places_ must be a container whose elements stay put when
// it grows.
const SceneBuilder::Place* SceneBuilder::place(const Place* up, std::string step) {
    places_.push_back({up, std::move(step)});
    return &places_.back();
}

// Collects the steps from the innermost outwards and joins them in reverse: "/tag" under "/2"
// under "/objects" gives /objects/2/tag. No place gives "/".
std::string SceneBuilder::spell(const Place* p) const {
    std::vector<const std::string*> steps;
    for (; p; p = p->up) steps.push_back(&p->step);
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += **it;
    return out.empty() ? "/" : out;
}

void SceneBuilder::fail(const Place* where, const std::string& message) const {
    throw SceneError(source_ + ": " + spell(where) + ": " + message);
}

std::shared_ptr<const nlohmann::json> SceneBuilder::parse_file(const std::filesystem::path& file, const Place* where) {
    std::error_code ec;
    auto mtime = std::filesystem::last_write_time(file, ec);
    auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    auto& cache = engine_.parsed_files();
    std::string key = file.string();
    // A cached document is used while both time and size match. If either could not be read, the
    // cache is bypassed and the file is read.
    if (!ec)
        if (auto it = cache.find(key); it != cache.end() && it->second.mtime == mtime && it->second.size == size)
            return it->second.doc;
    std::string text;
    try {
        text = read_regular_file(file);
    } catch (const FileReadError& e) {
        if (!where) throw SceneError(e.what());
        fail(where, e.what());
    }
    std::shared_ptr<const nlohmann::json> doc;
    try {
        doc = std::make_shared<const nlohmann::json>(parse_json_text(text));
    } catch (const JsonTextError& e) {
        throw SceneError(key + ":" + e.what());
    }
    // Only small files are kept, and only so many: a parsed value takes many times its text.
    if (!ec && size <= Engine::kMaxCachedFileBytes) {
        // The old entry goes first, so that its size is not counted twice. When the sum passes the
        // limit the whole cache is emptied; builds still using a document share its ownership.
        cache.erase(key);
        uintmax_t total = size;
        for (auto& [name, f] : cache) total += f.size;
        if (total > Engine::kMaxCachedBytes) cache.clear();
        cache[key] = {mtime, size, doc};
    } else {
        cache.erase(key);
    }
    return doc;
}

std::vector<std::shared_ptr<SceneObject>> SceneBuilder::build_scene_file(const std::filesystem::path& file) {
    // A file too big to be kept parsed is let go once built, and the memory it took is given back.
    struct LetGo {
        std::shared_ptr<const nlohmann::json> doc;
        ~LetGo() {
            // A count of 1 means the cache did not keep the document. This runs after build_scene
            // has ended, when no queued field points into it any more.
            if (doc.use_count() != 1) return;
            doc.reset();
            ::malloc_trim(0);
        }
    } parsed{parse_file(file, nullptr)};
    return build_scene(*parsed.doc);
}

// Runs one build with the engine in building mode. Any failure drops what was built and comes out as a
// SceneError that names the file and the place.
std::vector<std::shared_ptr<SceneObject>> SceneBuilder::build(
    const std::function<void(std::vector<std::shared_ptr<SceneObject>>&)>& f) {
    std::vector<std::shared_ptr<SceneObject>> roots;
    // In this mode on_component_added and on_active_changed do not wake anything, so no awake sees
    // a half-built tree. Both exits below must turn it off.
    engine_.set_building(true);
    try {
        try {
            f(roots);
            apply_fields();
        } catch (const SceneError&) {
            throw;
        } catch (const std::exception& e) {
            fail(current_, e.what());
        }
    } catch (...) {
        engine_.set_building(false);
        drop_built();
        throw;
    }
    engine_.set_building(false);
    return roots;
}

std::vector<std::shared_ptr<SceneObject>> SceneBuilder::build_scene(const nlohmann::json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        fail(nullptr, "a scene file is an object with an \"objects\" array");
    for (auto& [k, _] : doc.items())
        if (k != "objects" && k != "name") fail(place(nullptr, "/" + k), "unknown key");
    auto scope = std::make_shared<Scope>();
    scope->builder = this;
    return build([&](std::vector<std::shared_ptr<SceneObject>>& roots) {
        const auto& objs = doc["objects"];
        const Place* top = place(nullptr, "/objects");
        for (size_t i = 0; i < objs.size(); ++i)
            roots.push_back(build_object(objs[i], place(top, "/" + std::to_string(i)), scope, nullptr, 1));
    });
}

void SceneBuilder::drop_built() {
    // Children go with their roots.
    for (auto& o : built_)
        if (!o->parent_ptr()) engine_.destroy_detached(*o);
    built_.clear();
    pending_.clear();
}

std::vector<std::shared_ptr<SceneObject>> SceneBuilder::build_template(const nlohmann::json& object) {
    // A fresh scope without an outer one: a template sees its own ids, not those of the scene it
    // came from.
    auto scope = std::make_shared<Scope>();
    scope->builder = this;
    try {
        return build([&](std::vector<std::shared_ptr<SceneObject>>& roots) {
            roots.push_back(build_object(object, nullptr, scope, nullptr, 1));
        });
    } catch (const SceneError& e) {
        throw Missing(std::string("template cannot be created: ") + e.what());
    }
}

std::shared_ptr<const nlohmann::json> SceneBuilder::load_prefab(const std::string& name, const Place* where) {
    // The name becomes part of a path, so separators and ".." are refused to keep it in the
    // prefabs directory.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        fail(where, "bad prefab name \"" + name + "\"");
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
    auto path = engine_.config().scene_dir / "prefabs" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) fail(where, "no prefab \"" + name + "\" (" + path.string() + ")");
    auto doc = parse_file(path, where);
    if (!doc->is_object()) fail(where, "prefab " + path.string() + " is not an object");
    // Held for the builder's life: queued fields and use lists point into the document, and the
    // parsed-file cache may drop it meanwhile. Repeated uses also share one version.
    prefabs_[name] = doc;
    return doc;
}

// Builds one object and, by recursion, its children. Objects are linked by hand rather than
// through create_object, so that nothing enters the index before the build has succeeded.
std::shared_ptr<SceneObject> SceneBuilder::build_object(const nlohmann::json& j, const Place* where,
                                                        const std::shared_ptr<Scope>& scope, SceneObject* parent,
                                                        int depth) {
    current_ = where;
    if (depth > kMaxDepth) fail(where, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // built_ also counts objects that come from prefabs, so small files that use one another
    // repeatedly cannot grow without bound.
    if (built_.size() >= kMaxObjects)
        fail(where, "more than " + std::to_string(kMaxObjects) + " objects in one scene");
    if (!j.is_object()) fail(where, "an object must be a JSON object");

    // A prefab use (possibly of a prefab whose root is itself a use): the prefab's description, with the
    // keys and component fields of the uses on top, the outermost use winning. Nothing is copied.
    std::vector<const nlohmann::json*> uses;
    const nlohmann::json* desc = &j;
    std::shared_ptr<Scope> inner = scope;
    // If the scene uses A with name "x", and A uses B with name "y" and tag "t", the loop leaves
    // uses as scene, A and desc as B; the object gets name "x" and tag "t".
    while (desc->contains("prefab")) {
        const nlohmann::json& use = *desc;
        if (!use["prefab"].is_string()) fail(place(where, "/prefab"), "expected a prefab name");
        for (auto& [k, _] : use.items())
            if (!known_object_key(k, true)) fail(place(where, "/" + k), "unknown key");
        if (auto* ov = member(use, "overrides")) {
            if (!ov->is_object()) fail(place(where, "/overrides"), "expected an object of component types");
            for (auto& [type, fields] : ov->items())
                if (!fields.is_object()) fail(place(where, "/overrides/" + type), "expected an object of fields");
        }
        // The outermost use's id is the one registered below; ids on inner uses are not read.
        if (uses.empty() && use.contains("id") && !use["id"].is_string()) fail(place(where, "/id"), "expected a text");
        // Counts the uses open on the way down, so a prefab that contains itself ends here instead
        // of recursing for ever.
        if (++prefab_nesting_ > kMaxPrefabNesting) fail(where, "prefabs nested too deep");
        std::string name = use["prefab"].get<std::string>();
        auto doc = load_prefab(name, place(where, "/prefab"));
        uses.push_back(&use);
        desc = doc.get();
        where = place(where, " (prefab " + name + ")");
    }
    struct Unnest {
        int& n;
        int by;
        // Gives back this object's share once its children are done, so siblings do not add up.
        ~Unnest() { n -= by; }
    } unnest{prefab_nesting_, static_cast<int>(uses.size())};
    if (!uses.empty()) {
        // Ids inside a prefab are its own; the use site's id names the prefab's root.
        inner = std::make_shared<Scope>();
        inner->builder = this;
        inner->outer = scope;
    }
    const nlohmann::json& d = *desc;
    // Looks in the uses from the outermost inwards, then in the prefab. Keys outside kUseKeys come
    // from the prefab itself.
    auto key = [&](const char* k) -> const nlohmann::json* {
        for (const char* uk : kUseKeys)
            if (std::string_view(uk) == k)
                for (auto* u : uses)
                    if (auto* v = member(*u, k)) return v;
        return member(d, k);
    };

    for (auto& [k, _] : d.items())
        if (!known_object_key(k, false)) fail(place(where, "/" + k), "unknown key");
    const nlohmann::json* name_j = key("name");
    if (!name_j || !name_j->is_string()) fail(place(where, "/name"), "every object needs a name");
    std::string name = name_j->get<std::string>();
    const Place* at = place(where, " (\"" + name + "\")");
    current_ = at;
    auto obj = std::make_shared<SceneObject>(engine_, name);
    // Registered before the next check can fail, so that drop_built finds it.
    built_.push_back(obj);
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
    }
    try {
        if (auto* tag = key("tag")) {
            if (!tag->is_string()) fail(place(at, "/tag"), "expected a text");
            obj->set_tag(tag->get<std::string>());
        }
        if (auto* active = key("active")) {
            if (!active->is_boolean()) fail(place(at, "/active"), "expected true or false");
            // Set directly, without notice to the engine; commit_roots works out the activity of
            // the whole tree later.
            obj->active_ = active->get<bool>();
        }
        if (auto* v = key("position")) obj->local_pos_ = read_vec3(*v);
        if (auto* v = key("rotation")) obj->local_rot_ = read_vec3(*v);
        if (auto* v = key("scale")) obj->local_scale_ = read_vec3(*v);
    } catch (const FieldError& e) {
        fail(at, e.what());
    }
    auto add_id = [&](Scope& s, const std::string& id, const Place* p) {
        if (s.has_id(id)) fail(p, "duplicate id \"" + id + "\"");
    };
    if (!uses.empty()) {
        // The use's id goes into the surrounding scope, where the scene can see it; the id on the
        // prefab's own root is not used.
        if (auto* id = member(*uses.front(), "id")) {
            add_id(*scope, id->get<std::string>(), place(at, "/id"));
            scope->objects[id->get<std::string>()] = obj;
        }
    } else if (auto* id = member(d, "id")) {
        if (!id->is_string()) fail(place(at, "/id"), "expected a text");
        add_id(*scope, id->get<std::string>(), place(at, "/id"));
        scope->objects[id->get<std::string>()] = obj;
    }

    const nlohmann::json* comps = member(d, "components");
    if (comps && !comps->is_array()) fail(place(at, "/components"), "expected an array");
    // Every override names a component type of the prefab; the first component of that type takes it.
    for (auto* u : uses)
        if (auto* ov = member(*u, "overrides"))
            for (auto& [type, _] : ov->items()) {
                bool found = false;
                if (comps)
                    for (auto& c : *comps) found = found || (c.is_object() && c.contains("type") && c["type"] == type);
                if (!found) fail(place(at, "/overrides/" + type), "the prefab has no component " + type);
            }
    // Types whose overrides have been handed out. With two AudioSource components and an override
    // of "loop", the first takes it and the second keeps its own value.
    std::vector<std::string> overridden;
    const Place* sprite_place = nullptr;
    for (size_t i = 0; comps && i < comps->size(); ++i) {
        const auto& cj = (*comps)[i];
        const Place* cw = place(at, "/components/" + std::to_string(i));
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            fail(cw, "a component needs a \"type\"");
        std::string type = cj["type"].get<std::string>();
        const ClassInfo* info = engine_.registry().by_name(type);
        if (!info) fail(place(cw, "/type"), "unknown component type \"" + type + "\"");
        cw = place(cw, " (" + type + ")");
        if (type == "SpriteRenderer" && !sprite_place) sprite_place = cw;
        auto comp = info->make();
        comp->class_ = info;
        obj->add_component(comp);
        // Its fields in key order, the uses' overrides on top (the outermost last, so it wins).
        std::map<std::string, const nlohmann::json*> fields;
        for (auto& [k, v] : cj.items())
            if (k != "type") fields[k] = &v;
        if (std::find(overridden.begin(), overridden.end(), type) == overridden.end()) {
            overridden.push_back(type);
            // Innermost use first, as later entries replace earlier ones: with 1 in the prefab, 2
            // in the inner use and 3 in the outer, 3 remains.
            for (auto u = uses.rbegin(); u != uses.rend(); ++u)
                if (auto* ov = member(**u, "overrides"))
                    if (auto* fs = member(*ov, type.c_str()))
                        for (auto& [k, v] : fs->items())
                            if (k != "type") fields[k] = &v;
        }
        for (auto& [k, v] : fields) {
            const Place* fw = place(cw, "/" + k);
            if (k == "id") {
                if (!v->is_string()) fail(fw, "expected a text");
                add_id(*inner, v->get<std::string>(), fw);
                // In a prefab this is its own scope, so outside objects cannot name its components
                // by id.
                inner->components[v->get<std::string>()] = comp;
                continue;
            }
            if (k == "enabled") {
                if (!v->is_boolean()) fail(fw, "expected true or false");
                comp->enabled_ = v->get<bool>();
                continue;
            }
            // Refused here, so apply_fields can use the result of field() without a null check.
            if (!info->field(k)) fail(fw, "unknown field \"" + k + "\" of " + type);
            pending_.push_back({comp, k, v, inner, fw});
        }
    }
    // The drawer shows only UI elements below a canvas: a sprite there would never be seen.
    if (const Place* sprite_at = sprite_place) {
        // Tested after the component loop, since a Canvas may be listed behind the sprite
        // renderer.
        bool in_canvas = obj->find_component(typeid(Canvas)) != nullptr;
        for (SceneObject* p = parent; p && !in_canvas; p = p->parent_) in_canvas = p->find_component(typeid(Canvas));
        if (in_canvas) fail(sprite_at, "a sprite renderer under a canvas is never drawn; give the object an Image");
    }
    if (auto* ch = member(d, "children")) {
        if (!ch->is_array()) fail(place(at, "/children"), "expected an array");
        const Place* cp = place(at, "/children");
        for (size_t i = 0; i < ch->size(); ++i)
            build_object((*ch)[i], place(cp, "/" + std::to_string(i)), inner, obj.get(), depth + 1);
    }
    return obj;
}

// Fields are set once every object exists, so references may point forward.
void SceneBuilder::apply_fields() {
    for (auto& p : pending_) {
        current_ = p.where;
        const FieldInfo* f = p.component->class_info()->field(p.field);
        try {
            // A setter may call back into the scope and load a prefab, which adds places and can
            // itself throw a SceneError.
            f->set(*p.component, *p.value, *p.scope);
        } catch (const SceneError& e) {
            // A prefab named by a field: its own message already names the file.
            throw SceneError(source_ + ": " + spell(p.where) + ": " + e.what());
        } catch (const std::exception& e) {
            fail(p.where, e.what());
        }
    }
    pending_.clear();
}

}  // namespace engine
