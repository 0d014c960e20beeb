/*
 * Implements the object tree: names and tags, active state, components and transforms. Each object
 * stores local values, and world values are computed on demand by walking up the parents. Changes
 * that others depend on are reported to the world, which also runs the activation and deactivation
 * of whole subtrees.
 */
#include "engine/object.hpp"

#include "engine/world.hpp"

#include <algorithm>
#include <atomic>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

char detail::unknownComponentMark = 0;

std::size_t detail::newTypeSlot() {
    // Relaxed order is enough, since callers need only distinct numbers.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Object::Object(World& world, std::string name, std::uint32_t index, std::uint32_t generation,
               std::uint64_t order)
    : world_(&world), name_(std::move(name)), index_(index), generation_(generation), order_(order) {}

Object::~Object() = default;

ObjectRef Object::ref() const {
    return ObjectRef(world_, index_, generation_);
}

// Only the root's flag counts; one set on a child has no effect while it has a parent.
bool Object::persistent() const {
    const Object* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    return root->persistent_;
}

void Object::setActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    activeSelf_ = active;
    // Under an inactive parent the hierarchy state cannot change, so only the object's own flag is
    // stored until the parent becomes active.
    const bool parentActive = !parent_ || parent_->activeInHierarchy_;
    if (active && parentActive) {
        world_->activateTree(*this);
    } else if (!active && parentActive) {
        world_->deactivateTree(*this);
    }
}

void Object::refreshActive(bool parentActive) {
    world_->noteChange();
    ++world_->findChanges_;
    activeInHierarchy_ = parentActive && activeSelf_;
    for (Object* c : children_) {
        c->refreshActive(activeInHierarchy_);
    }
}

void Object::setName(std::string name) {
    if (name == name_) {
        return;
    }
    std::string old = std::move(name_);
    name_ = std::move(name);
    world_->renamed(*this, old);
}

void Object::setTag(std::string tag) {
    if (tag == tag_) {
        return;
    }
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_->retagged(*this, old);
}

void Object::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    c->index_ = static_cast<std::uint32_t>(components_.size());
    // Taken before the move below, which leaves c empty.
    Component& ref = *c;
    components_.push_back(std::move(c));
    // A new component may be the first of some type: what get<T> knew is stale.
    std::fill(found_.begin(), found_.end(), detail::unknownComponent());
    world_->noteChange();
    world_->componentAttached(*this, ref);
}

Mat4 Object::worldMatrix() const {
    // Applied to a point from right to left: scale, rotation, translation, then the parent's
    // matrix.
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->worldMatrix() * m : m;
}

Vec3 Object::position() const {
    if (!parent_) {
        return localPosition_;
    }
    return Vec3(parent_->worldMatrix() * glm::vec4(localPosition_, 1.0f));
}

// A root's place is its local one: a move of it is a change the world counts (a child's is
// not, as nothing caches where children stand).
void Object::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    if (!parent_) {
        world_->noteChange();
    }
}

void Object::setPosition(Vec3 p) {
    if (!parent_) {
        localPosition_ = p;
        world_->noteChange();
        return;
    }
    // Undoes the parent's transform: with an unrotated, unscaled parent at x = 10, a world x of 12
    // is stored as 2.
    localPosition_ = Vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(p, 1.0f));
}

Quat Object::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Object::setRotation(Quat q) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
}

// Multiplies the scales axis by axis and ignores rotations between levels, so it is exact only
// when those do not mix the axes.
Vec3 Object::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Object::setParent(Object* parent, bool keepWorld) {
    // Refusing itself and its own descendants keeps the tree free of cycles, on which the walks up
    // the parents would never end.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) {
        return;
    }
    world_->noteChange();
    // World place and rotation must be read before parent_ changes, as both are computed through
    // it.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const bool wasActive = activeInHierarchy_;
    if (parent_) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    // Without keepWorld the local values stay and the object moves with its new parent. Scale is
    // kept local either way, so its world size may change.
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
    }
    // Only a real change of state reaches the world: moving between two active parents neither
    // deactivates nor activates anything.
    const bool nowActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (nowActive && !wasActive) {
        world_->activateTree(*this);
    } else if (!nowActive && wasActive) {
        world_->deactivateTree(*this);
    }
}

Object* Object::findChild(std::string_view name) const {
    // Looks at direct children only; among equal names the one attached first wins.
    for (Object* c : children_) {
        if (c->name_ == name) {
            return c;
        }
    }
    return nullptr;
}

bool Object::isDescendantOf(const Object* other) const {
    // Starts at the parent, so an object is not its own descendant.
    for (const Object* p = parent_; p; p = p->parent_) {
        if (p == other) {
            return true;
        }
    }
    return false;
}

// ObjectRef and Ref live here since they resolve through the world.
ObjectRef::ObjectRef(const Object* object) {
    if (object) {
        *this = object->ref();
    }
}

Object* ObjectRef::get() const {
    return world_ ? world_->resolve(index_, generation_) : nullptr;
}

} // namespace eng
