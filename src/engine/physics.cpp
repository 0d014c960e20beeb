#include "engine/physics.hpp"

#include "engine/object.hpp"
#include "engine/physics_geometry.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

// The colliders and bodies, the layers, and the step that moves every body once. The broad phase
// is in physics_broad_phase.cpp, the queries in physics_queries.cpp, the solver in
// physics_solver.cpp.

namespace eng {

using namespace physics_geometry;

namespace {

// The layers the game uses. Fixed, so that a layer number in a replay or a test never moves.
constexpr std::array<std::string_view, 8> kLayerNames = {
    "Default", "Environment", "Player", "Enemy", "DestroyableObject", "Item", "UI", "Effects",
};

} // namespace

// ---- colliders ----

Body* Collider::body() const {
    const std::uint64_t version = world().physics().bodiesVersion_;
    if (bodyVersion_ != version) {
        body_ = object().getInParent<Body>();
        bodyVersion_ = version;
    }
    return body_;
}

Collider::Pose Collider::pose() const {
    const Object& o = object();
    Pose p;
    if (o.parent()) {
        p.position = o.position();
        p.rotation = o.rotation();
        p.scale = o.lossyScale();
    } else {
        p.position = o.localPosition();
        p.rotation = o.localRotation();
        p.scale = o.localScale();
    }
    Vec3 offset = center * p.scale;
    if (p.rotation != Quat{1.0f, 0.0f, 0.0f, 0.0f}) {
        offset = p.rotation * offset;
    }
    p.center = p.position + offset;
    return p;
}

Vec3 Collider::worldCenter() const {
    return pose().center;
}

void Collider::onEnable() {
    world().physics().add(this);
}
void Collider::onDisable() {
    world().physics().remove(this);
}

bool ColliderShape::touches(const Aabb& b) const {
    if (!box.overlaps(b)) {
        return false;
    }
    if (!capsule) {
        return true;
    }
    Vec3 s;
    Vec3 p;
    segmentBoxClosest(bottom, top, b, s, p);
    return glm::dot(s - p, s - p) <= radius * radius;
}

ColliderShape BoxCollider::shape() const {
    const Pose p = pose();
    const Vec3 half = absVec(size * p.scale) * 0.5f;
    const Quat q = p.rotation;
    Vec3 extent = half;
    if (q != Quat{1.0f, 0.0f, 0.0f, 0.0f}) {
        // A rotated box is bounded by the box of its rotated axes.
        const Mat3 r = glm::mat3_cast(q);
        extent = Vec3{0.0f};
        for (int axis = 0; axis < 3; ++axis) {
            extent += absVec(r[axis]) * half[axis];
        }
    }
    ColliderShape sh;
    sh.box = boxAround(p.center, extent);
    return sh;
}

float CapsuleCollider::worldRadius() const {
    const Vec3 s = absVec(object().lossyScale());
    return radius * std::max(s.x, s.z);
}

float CapsuleCollider::worldHeight() const {
    return std::max(height * std::fabs(object().lossyScale().y), 2.0f * worldRadius());
}

ColliderShape CapsuleCollider::shape() const {
    const Pose p = pose();
    const Vec3 scale = absVec(p.scale);
    const float r = radius * std::max(scale.x, scale.z);
    const float h = std::max(height * scale.y, 2.0f * r);
    const Vec3 c = p.center;
    ColliderShape sh;
    sh.capsule = true;
    sh.radius = r;
    sh.bottom = c - Vec3{0.0f, 0.5f * h - r, 0.0f};
    sh.top = c + Vec3{0.0f, 0.5f * h - r, 0.0f};
    sh.box = boxAround(c, {r, 0.5f * h, r});
    return sh;
}

void Body::onEnable() {
    world().physics().add(this);
}
void Body::onDisable() {
    world().physics().remove(this);
}

// ---- the world ----

Physics::Physics(World& world) : world_(world) {
    matrix_.fill(kAllLayers);
    stepHook_ =
        world_.addHook(Hook::PhysicsWorld, [this] { step(static_cast<float>(ticksToSeconds(kPhysicsStep))); })
            .value;
}

HookId Physics::stepHook() const {
    return HookId{stepHook_};
}

int Physics::layer(std::string_view name) {
    for (std::size_t i = 0; i < kLayerNames.size(); ++i) {
        if (kLayerNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string_view Physics::layerName(int layer) {
    if (layer >= 0 && static_cast<std::size_t>(layer) < kLayerNames.size()) {
        return kLayerNames[static_cast<std::size_t>(layer)];
    }
    return {};
}

LayerMask Physics::mask(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    for (std::string_view n : names) {
        m |= maskOf(layer(n));
    }
    return m;
}

void Physics::setCollides(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        return;
    }
    if (collide) {
        matrix_[a] |= maskOf(b);
        matrix_[b] |= maskOf(a);
    } else {
        matrix_[a] &= ~maskOf(b);
        matrix_[b] &= ~maskOf(a);
    }
}

bool Physics::collides(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        return false;
    }
    return (matrix_[a] & maskOf(b)) != 0;
}

void Physics::add(Collider* c) {
    if (c->order_ == 0) {
        const Object& o = c->object();
        std::uint64_t index = 0;
        for (const auto& comp : o.components()) {
            if (comp.get() == c) {
                break;
            }
            ++index;
        }
        c->order_ = (o.creationOrder() << 8) | std::min<std::uint64_t>(index, 255);
    }
    auto it = std::lower_bound(colliders_.begin(), colliders_.end(), c,
                               [](const Collider* a, const Collider* b) { return a->order_ < b->order_; });
    if (it == colliders_.end() || *it != c) {
        colliders_.insert(it, c);
    }
}

void Physics::remove(Collider* c) {
    std::erase(colliders_, c);
}

void Physics::add(Body* b) {
    ++bodiesVersion_;
    auto less = [](const Body* x, const Body* y) {
        return x->object().creationOrder() < y->object().creationOrder();
    };
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), b, less);
    if (it == bodies_.end() || *it != b) {
        bodies_.insert(it, b);
    }
}

void Physics::remove(Body* b) {
    ++bodiesVersion_;
    std::erase(bodies_, b);
}

// ---- the step ----

void Physics::step(float dt) {
    // Every solid collider's shape, once; bodies update their own as they move, so that later
    // bodies of the step see where earlier ones went.
    // Statics first, then each body's colliders together in the order of the bodies' objects;
    // each group keeps the colliders' own order (as a stable sort by body order would give).
    entries_.clear();
    movers_.clear();
    for (Collider* c : colliders_) {
        if (c->isTrigger || c->object().destroying() || !c->activeAndEnabled()) {
            continue;
        }
        // Collider::body, without going through the world for the version: this is it.
        if (c->bodyVersion_ != bodiesVersion_) {
            c->body_ = c->object().getInParent<Body>();
            c->bodyVersion_ = bodiesVersion_;
        }
        // In one walk of the colliders: the moving ones wait apart until the statics are all in.
        if (Body* b = c->body_) {
            movers_.push_back({c, b});
        } else {
            entries_.push_back({c, nullptr, c->object().layer(), 1.0f, c->shape()});
        }
    }
    const std::size_t firstMoving = entries_.size();
    // Usually in body order already: a body's collider mostly sits on the body's own object.
    bool inOrder = true;
    std::uint64_t lastOrder = 0;
    for (const auto& [c, b] : movers_) {
        const std::uint64_t order = b->object().creationOrder();
        inOrder = inOrder && order >= lastOrder;
        lastOrder = order;
        entries_.push_back({c, b, c->object().layer(), b->kinematic ? 1.0f : 0.5f, c->shape()});
    }
    if (!inOrder) {
        auto byBody = [](const Entry& a, const Entry& b) {
            return a.body->object().creationOrder() < b.body->object().creationOrder();
        };
        std::stable_sort(entries_.begin() + static_cast<std::ptrdiff_t>(firstMoving), entries_.end(), byBody);
    }
    buildBroadPhase();
    std::size_t i = 0;
    while (i < entries_.size()) {
        Body* b = entries_[i].body;
        std::size_t j = i;
        while (j < entries_.size() && entries_[j].body == b) {
            ++j;
        }
        // A held body stands, an obstacle to the others, and keeps its velocity for after.
        if (b && b->activeAndEnabled() && !b->object().destroying() && !b->object().held()) {
            moveBody(*b, i, j, dt);
        }
        i = j;
    }
}

} // namespace eng
