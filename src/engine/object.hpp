#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/time.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class World;

namespace detail {
// A small dense number for each type asked for by get<T> or the world's look-ups by type, so
// that their answers can be kept in arrays instead of searched for again.
std::size_t newTypeSlot();
template <class T>
std::size_t typeSlot() {
    static const std::size_t slot = newTypeSlot();
    return slot;
}
// What a type slot holds before it was first asked: not yet known. The address of one object
// of the program, so that every translation unit compares against the same pointer.
extern char unknownComponentMark;
inline void* unknownComponent() {
    return &unknownComponentMark;
}
} // namespace detail

// A scene object: name, tag, physics layer, active flag, transform and components. Objects are
// made and destroyed only through their World; keep an ObjectRef, never a raw pointer, across
// frames.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    World& world() const { return *world_; }
    ObjectRef ref() const;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and all its parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Enables or disables the components of this object and its children; deactivation also
    // stops their routines.
    void setActive(bool active);
    bool destroying() const { return destroying_; }

    // Held by World::hold (a blow's hit-stop): its components get no frame or physics steps, its
    // body stays where it is, its routines and delayed calls wait, and its own clock stands.
    bool held() const { return holdSteps_ > 0; }
    // Game time this object spent held, which its own clock leaves out.
    Ticks heldTime() const { return heldTime_; }

    // Kept through scene loads (root objects only; a child goes with its root).
    void setPersistent(bool persistent) { persistent_ = persistent; }
    bool persistent() const;

    // Transform. Local values are relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Mat4 worldMatrix() const;

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Keeps the world position and rotation when `keepWorld` is set.
    void setParent(Object* parent, bool keepWorld = false);
    Object* findChild(std::string_view name) const;
    bool isDescendantOf(const Object* other) const;

    // Adds a component. Its fields may be set right after; its created and enabled steps run at
    // once when the object is active in a live scene, else when the object is first activated.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }

    // The first component that is a T, in the order they were added. Kept once found (or once
    // known absent) until a component is added, so that asking every frame costs no search.
    template <class T>
    T* get() const {
        using U = std::remove_cv_t<T>;
        const std::size_t slot = detail::typeSlot<U>();
        if (slot < found_.size() && found_[slot] != detail::unknownComponent()) {
            return static_cast<U*>(found_[slot]);
        }
        U* hit = nullptr;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<U*>(c.get())) {
                hit = t;
                break;
            }
        }
        if (slot >= found_.size()) {
            found_.resize(slot + 1, detail::unknownComponent());
        }
        found_[slot] = hit;
        return hit;
    }

    // This object first, then its children depth first; inactive children are skipped unless
    // `includeInactive`.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (T* t = get<T>()) {
            return t;
        }
        for (Object* child : children_) {
            if (includeInactive || child->activeSelf()) {
                if (T* t = child->getInChildren<T>(includeInactive)) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    template <class T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_) {
            if (T* t = o->get<T>()) {
                return t;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    std::uint64_t creationOrder() const { return order_; }

private:
    friend class World;
    Object(World& world, std::string name, std::uint32_t index, std::uint32_t generation,
           std::uint64_t order);
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroying_ = false;
    int holdSteps_ = 0; // physics steps of its hold still to run
    Ticks heldTime_ = 0;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // get<T>'s answers by type slot; unknownComponent() where not asked since the last add.
    mutable std::vector<void*> found_;
    std::uint32_t index_;
    std::uint32_t generation_;
    std::uint64_t order_;
};

} // namespace eng
