/*
 * Maps component names and C++ types to the ClassInfo records that create components and set their
 * fields, and fills the table with the engine's own components. classes_ owns the records; both
 * lookup maps hold plain pointers to them. Scene building looks a type up by name, makes the
 * component and later sets its fields through the same record. A click binding is read by looking
 * up its target in the load context, so the target object and component must exist by then.
 */
#include "engine/registry.hpp"

namespace engine {

// Checks the name before touching anything, so a duplicate leaves the registry as it was.
void Registry::insert(std::unique_ptr<ClassInfo> info) {
    if (auto it = by_name_.find(info->name); it != by_name_.end())
        throw std::logic_error("component type \"" + info->name + "\" registered twice");
    by_name_[info->name] = info.get();
    by_type_[info->type] = info.get();
    // Moved in last, since both maps take their pointers from info. The record itself stays at its
    // heap address when classes_ grows.
    classes_.push_back(std::move(info));
}

const ClassInfo* Registry::by_name(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::by_type(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : by_name_) out.push_back(n);
    return out;
}

// A click binding: {"target": id, "method": name} or {"target": objectId, "component": type, "method": name}.
template <>
struct FieldTraits<ButtonBinding> {
    static ButtonBinding read(const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["target"].is_string() ||
            !j["method"].is_string())
            throw FieldError("a click binding needs \"target\" and \"method\" texts");
        std::string id = j["target"].get<std::string>();
        std::string method = j["method"].get<std::string>();
        Ref<Component> target;
        // With "component" the target id names an object, without it a component.
        if (j.contains("component")) {
            if (!j["component"].is_string()) detail::bad("a component type name", j["component"]);
            auto obj = ctx.object_by_id(id);
            if (!obj) throw FieldError("no object with id \"" + id + "\"");
            std::string type = j["component"].get<std::string>();
            // The first component of the type is taken; a second one of the same type can be bound
            // by its own id.
            for (auto& c : obj->components())
                if (c->type_name() == type) {
                    target = Ref<Component>(c);
                    break;
                }
            if (!target) throw FieldError("object \"" + id + "\" has no component " + type);
        } else {
            target = ctx.component_by_id(id);
            if (!target) throw FieldError("no component with id \"" + id + "\"");
        }
        // Checked at load, so a misspelt method stops the load instead of failing at the click.
        if (!target->has_method(method))
            throw FieldError("component " + target->type_name() + " has no method \"" + method + "\"");
        return {target, method};
    }
};

// The texts are the names scene files use, so changing one breaks files that mention it. A key not
// listed here is refused by build_object, apart from "type", "id" and "enabled", which the builder
// handles itself.
void register_engine_components(Registry& r) {
    r.add<BoxCollider>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("is_trigger", &BoxCollider::is_trigger);

    r.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("size", &SpriteRenderer::size)
        .field("color", &SpriteRenderer::color)
        .field("sorting_order", &SpriteRenderer::sorting_order);
    r.add<Camera>("Camera")
        .field("orthographic", &Camera::orthographic)
        .field("orthographic_size", &Camera::orthographic_size)
        .field("aspect", &Camera::aspect);
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake);
    r.add<ParticleSystem>("ParticleSystem")
        .field("start_lifetime", &ParticleSystem::start_lifetime)
        .field("play_on_awake", &ParticleSystem::play_on_awake);
    r.add<Light>("Light").field("color", &Light::color);
    r.add<Animation>("Animation").field("clip", &Animation::clip);
    r.add<Canvas>("Canvas").field("sorting_order", &Canvas::sorting_order);
    r.add<EventSystem>("EventSystem");
    r.add<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("size", &Image::size)
        .field("raycast_target", &Image::raycast_target)
        .field("filled", &Image::filled)
        .field("fill_amount", &Image::set_fill_amount);
    r.add<Text>("Text").field("text", &Text::text).field("size", &Text::size).field("color", &Text::color);
    r.add<Button>("Button").field("interactable", &Button::interactable).field("on_click", &Button::on_click);
}

}  // namespace engine
