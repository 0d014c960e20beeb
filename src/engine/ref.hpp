#pragma once

#include <cstdint>

namespace eng {

class Object;
class World;

// A kept reference to an object: reads as absent once the object is destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const Object* object); // NOLINT: a reference is taken from any object pointer
    Object* get() const;
    explicit operator bool() const { return get() != nullptr; }
    Object* operator->() const { return get(); }
    bool operator==(const ObjectRef& o) const {
        return world_ == o.world_ && index_ == o.index_ && generation_ == o.generation_;
    }
    bool empty() const { return world_ == nullptr; }
    void reset() { *this = ObjectRef(); }

private:
    friend class World;
    friend class Object;
    ObjectRef(World* w, std::uint32_t index, std::uint32_t gen)
        : world_(w), index_(index), generation_(gen) {}
    World* world_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A kept reference to a component: absent once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component); // NOLINT: taken from any component pointer
    T* get() const { return object_.get() ? component_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    Object* object() const { return object_.get(); }
    void reset() { *this = Ref(); }

private:
    ObjectRef object_;
    T* component_ = nullptr;
};

} // namespace eng
