#pragma once
// Checked handles. A Ref tests empty once its target is destroyed; using an
// empty or dead Ref throws engine::Missing, which the engine's guard turns into
// an error line that ends only the current callback.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Anything a Ref can point at: scene objects and components (owned by their scene), and objects that
// live as long as something holds them (held_by_refs: every Ref to one keeps it).
class Lifetime {
public:
    bool destroyed() const { return destroyed_; }
    bool held_by_refs() const { return held_by_refs_; }

protected:
    friend class Engine;
    friend class SceneObject;
    bool destroyed_ = false;
    bool held_by_refs_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p), bound_(p != nullptr) {
        if (p && p->held_by_refs()) hold_ = p;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : p_(o.weak()), why_(o.why()), hold_(o.hold()), bound_(o.bound()) {}

    // An empty Ref that says what was looked for, for the error line.
    static Ref missing(std::string why) {
        Ref r;
        r.why_ = std::make_shared<const std::string>(std::move(why));
        return r;
    }

    T* get() const {
        auto s = p_.lock();
        if (!s || s->destroyed()) return nullptr;
        return s.get();
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    T& checked() const {
        T* t = get();
        if (!t) throw Missing(describe());
        return *t;
    }
    std::string describe() const {
        if (why_) return *why_;
        return bound_ ? "reference to a destroyed object" : "empty reference";
    }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool same_target(const T* t) const { return get() == t; }

    const std::weak_ptr<T>& weak() const { return p_; }
    const std::shared_ptr<const std::string>& why() const { return why_; }
    const std::shared_ptr<const void>& hold() const { return hold_; }
    bool bound() const { return bound_; }
    std::shared_ptr<T> lock() const {
        auto s = p_.lock();
        return (s && !s->destroyed()) ? s : nullptr;
    }

private:
    std::weak_ptr<T> p_;
    std::shared_ptr<const std::string> why_;
    std::shared_ptr<const void> hold_;  // set for targets held by their Refs
    bool bound_ = false;
};

template <class T, class U>
Ref<T> ref_cast(const Ref<U>& r) {
    auto s = std::dynamic_pointer_cast<T>(r.weak().lock());
    return s ? Ref<T>(s) : Ref<T>();
}

}  // namespace engine
