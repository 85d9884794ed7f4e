#pragma once
// Script class registry: what scene files and by-name calls may reach of each
// component class. Each class registers itself explicitly:
//
//   void sceneTwo::describe(engine::ScriptClass<sceneTwo>& c) {
//       c.field("audio", &sceneTwo::audio)
//        .method("moveforward", &sceneTwo::moveforward);
//   }
//   registry.add<sceneTwo>("sceneTwo");
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/components.hpp"
#include "engine/object.hpp"

namespace engine {

// A field value that does not fit the field's type, or a reference that cannot be resolved.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An object description kept for instantiation at run time (a prefab or a template field).
struct Template {
    std::shared_ptr<const nlohmann::json> object;
    std::string source;  // where it came from, for error messages
    explicit operator bool() const { return object != nullptr; }
};

// Resolves ids and prefabs while a scene file's fields are set.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual Ref<SceneObject> object_by_id(const std::string& id) = 0;
    virtual Ref<Component> component_by_id(const std::string& id) = 0;
    virtual Template prefab(const std::string& name) = 0;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> set;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::type_index> required;  // components added with this one when missing
    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const MethodInfo* method(std::string_view n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

// How a field type is read from a scene file.
template <class M, class = void>
struct FieldTraits;

namespace detail {
inline std::string json_type(const nlohmann::json& j) { return j.type_name(); }
[[noreturn]] inline void bad(const char* want, const nlohmann::json& j) {
    throw FieldError(std::string("expected ") + want + ", got " + json_type(j));
}
// Every number of a scene file goes through these two: a value that does not fit its field is refused.
inline float number(const nlohmann::json& j) {
    if (!j.is_number()) bad("a number", j);
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw FieldError("number " + j.dump() + " does not fit a 32-bit float");
    return static_cast<float>(d);
}
template <class I>
I integer(const nlohmann::json& j) {
    if (!j.is_number_integer()) bad("an integer", j);
    if (j.is_number_unsigned()) {
        if (auto u = j.get<std::uint64_t>(); std::in_range<I>(u)) return static_cast<I>(u);
    } else if (auto v = j.get<std::int64_t>(); std::in_range<I>(v)) {
        return static_cast<I>(v);
    }
    throw FieldError("integer " + j.dump() + " does not fit its field");
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static bool read(const nlohmann::json& j, LoadContext&) {
        if (!j.is_boolean()) detail::bad("true or false", j);
        return j.get<bool>();
    }
};
template <>
struct FieldTraits<int> {
    static int read(const nlohmann::json& j, LoadContext&) {
        return detail::integer<int>(j);
    }
};
template <>
struct FieldTraits<float> {
    static float read(const nlohmann::json& j, LoadContext&) { return detail::number(j); }
};
template <>
struct FieldTraits<std::string> {
    static std::string read(const nlohmann::json& j, LoadContext&) {
        if (!j.is_string()) detail::bad("a string", j);
        return j.get<std::string>();
    }
};
template <>
struct FieldTraits<Vec2> {
    static Vec2 read(const nlohmann::json& j, LoadContext&) {
        if (!j.is_array() || j.size() != 2) detail::bad("an array of 2 numbers", j);
        return {detail::number(j[0]), detail::number(j[1])};
    }
};
template <>
struct FieldTraits<Vec3> {
    static Vec3 read(const nlohmann::json& j, LoadContext&) {
        if (!j.is_array() || j.size() != 3) detail::bad("an array of 3 numbers", j);
        return {detail::number(j[0]), detail::number(j[1]), detail::number(j[2])};
    }
};
template <>
struct FieldTraits<Color> {
    static Color read(const nlohmann::json& j, LoadContext&) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) detail::bad("an array of 3 or 4 numbers", j);
        return {detail::number(j[0]), detail::number(j[1]), detail::number(j[2]),
                j.size() == 4 ? detail::number(j[3]) : 1.0f};
    }
};
template <>
struct FieldTraits<Template> {
    static Template read(const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) detail::bad("a prefab name", j);
        return ctx.prefab(j.get<std::string>());
    }
};
// An object reference is written as the id of an object in the same file (or null).
template <>
struct FieldTraits<Ref<SceneObject>> {
    static Ref<SceneObject> read(const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) return {};
        if (!j.is_string()) detail::bad("an object id", j);
        auto r = ctx.object_by_id(j.get<std::string>());
        if (!r) throw FieldError("no object with id \"" + j.get<std::string>() + "\"");
        return r;
    }
};
// A component reference is the id of a component, or the id of an object that carries one of that type.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Ref<T> read(const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) return {};
        if (!j.is_string()) detail::bad("a component or object id", j);
        auto id = j.get<std::string>();
        if (auto c = ctx.component_by_id(id)) {
            auto t = ref_cast<T>(c);
            if (!t) throw FieldError("component \"" + id + "\" is not a " + demangled_type_name(typeid(T)));
            return t;
        }
        if (auto o = ctx.object_by_id(id)) {
            auto t = o->template get<T>();
            if (!t) throw FieldError("object \"" + id + "\" has no " + demangled_type_name(typeid(T)));
            return t;
        }
        throw FieldError("no object or component with id \"" + id + "\"");
    }
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static std::vector<E> read(const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) detail::bad("an array", j);
        std::vector<E> out;
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                out.push_back(FieldTraits<E>::read(j[i], ctx));
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        return out;
    }
};

template <class T>
class ScriptClass {
public:
    explicit ScriptClass(ClassInfo& info) : info_(info) {}
    // Members of a base class count too (a variant script derived from another).
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    ScriptClass& field(std::string name, M B::*member) {
        info_.fields.push_back({std::move(name), [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                    static_cast<T&>(c).*member = FieldTraits<M>::read(j, ctx);
                                }});
        return *this;
    }
    // A field read through a setter, for state kept behind an accessor.
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    ScriptClass& field(std::string name, void (B::*setter)(M)) {
        using V = std::decay_t<M>;
        info_.fields.push_back({std::move(name), [setter](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                    (static_cast<T&>(c).*setter)(FieldTraits<V>::read(j, ctx));
                                }});
        return *this;
    }
    template <class B>
        requires std::is_base_of_v<B, T>
    ScriptClass& method(std::string name, void (B::*fn)()) {
        info_.methods.push_back({std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class U>
    ScriptClass& requires_component() {
        info_.required.emplace_back(typeid(U));
        return *this;
    }

private:
    ClassInfo& info_;
};

class Registry {
public:
    // Registers T under `name`, calling T::describe when T has one.
    template <class T>
    ScriptClass<T> add(std::string name) {
        auto info = std::make_unique<ClassInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->make = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        ClassInfo& ref = *info;
        insert(std::move(info));
        ScriptClass<T> sc(ref);
        if constexpr (requires { T::describe(sc); }) T::describe(sc);
        return sc;
    }
    const ClassInfo* by_name(std::string_view name) const;
    const ClassInfo* by_type(std::type_index t) const;
    std::vector<std::string> names() const;

private:
    void insert(std::unique_ptr<ClassInfo> info);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::map<std::string, const ClassInfo*, std::less<>> by_name_;
    std::map<std::type_index, const ClassInfo*> by_type_;
};

// Registers the engine's own component types.
void register_engine_components(Registry& r);

}  // namespace engine
