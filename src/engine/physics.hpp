#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Body;
class World;
struct HookId;

// A set of physics layers, one bit each.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

// A collider's place in the world at one moment.
struct ColliderShape {
    Aabb box;
    bool capsule = false;
    // For a capsule: the ends of its core segment and its radius.
    Vec3 bottom{0.0f};
    Vec3 top{0.0f};
    float radius = 0.0f;
    void translate(Vec3 d) {
        box.min += d;
        box.max += d;
        bottom += d;
        top += d;
    }
    // Whether it touches the axis-aligned box.
    bool touches(const Aabb& b) const;
};

// A collider of an object: static when neither it nor a parent has a Body. Triggers take part
// in queries only. An object may carry several.
class Collider : public Component {
public:
    Vec3 center{0.0f};
    bool isTrigger = false;

    // The body that moves this collider, if any.
    Body* body() const;
    virtual ColliderShape shape() const = 0;
    Aabb bounds() const { return shape().box; }
    bool overlapsBox(const Aabb& box) const { return shape().touches(box); }
    Vec3 worldCenter() const;
    std::uint64_t order() const { return order_; }

protected:
    void onEnable() override;
    void onDisable() override;

protected:
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Vec3 center; // of the collider, in the world
    };
    Pose pose() const;

private:
    friend class Physics;
    std::uint64_t order_ = 0;
    mutable Body* body_ = nullptr;
    mutable std::uint64_t bodyVersion_ = 0;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1.0f};
    ColliderShape shape() const override;
};

// Upright along the object's Y axis: units stand and never tip over.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    ColliderShape shape() const override;
    float worldRadius() const;
    float worldHeight() const;
};

// A moving body. Velocity is applied in the physics step; gravity pulls unless switched off;
// rotation is never changed by physics (units keep upright).
class Body final : public Component {
public:
    Vec3 velocity{0.0f};
    bool useGravity = true;
    // Moved by code only: no gravity, no integration, but it still pushes others away.
    bool kinematic = false;
    bool freezeRotation = true;

    // Whether the last physics step left it standing on something.
    bool grounded() const { return grounded_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;
    bool grounded_ = false;
};

struct RayHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr int kLayerCount = 32;

    explicit Physics(World& world);
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g) { gravity_ = g; }

    // Named layers: 0 is "Default"; the game names the rest.
    static int layer(std::string_view name);
    static std::string_view layerName(int layer);
    static LayerMask mask(std::initializer_list<std::string_view> names);
    static LayerMask maskOf(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

    // Which layers push each other apart. All pairs collide until told otherwise.
    void setCollides(int a, int b, bool collide);
    bool collides(int a, int b) const;

    // Colliders touching the box, on the mask, in a stable order (creation of their objects, then
    // their order on the object). Inactive objects and disabled colliders are not found.
    std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, LayerMask mask) const;
    void overlapBox(Vec3 center, Vec3 halfExtents, LayerMask mask, std::vector<Collider*>& out) const;
    std::optional<RayHit> ray(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const;

    // One fixed step of `dt` seconds; the world calls it after the components' physics steps.
    void step(float dt);
    // The world's hook that calls step, for a benchmark that times the steps real frames take.
    HookId stepHook() const;

    std::size_t colliderCount() const { return colliders_.size(); }
    // Off: every body tests every collider, and is pushed as a body of several colliders is, as
    // the check that the broad phase and the one-collider shortcut change nothing.
    void setBroadPhase(bool on) { broadPhase_ = on; }

private:
    friend class Collider;
    friend class Body;
    void add(Collider* c);
    void remove(Collider* c);
    void add(Body* b);
    void remove(Body* b);
    struct Entry {
        Collider* collider;
        Body* body;
        int layer;
        // How much of a push out of this one a unit takes in its own step: half when this one
        // moves itself (it takes the other half in its own). Nothing changes that during a
        // step, so it is taken once.
        float share;
        ColliderShape shape;
    };
    void moveBody(Body& body, std::size_t firstMine, std::size_t endMine, float dt);
    Vec3 push(const ColliderShape& mine, const Entry& other) const;
    // The steps of moveBody, in physics_solver.cpp with it.
    Aabb sweptBox(std::size_t firstMine, std::size_t endMine, Vec3 motion, float& thinnest) const;
    void shiftMine(std::size_t firstMine, std::size_t endMine, Vec3 d, Vec3& moved);
    bool pushOut(Body& body, std::size_t firstMine, std::size_t endMine, Vec3& moved);
    struct Single {
        ColliderShape shape;
        Vec3 velocity;
        bool grounded;
    };
    bool pushOutSingle(Single& one, Vec3& moved) const;
    // A capsule whose core ends share their x and z, and its steps and pushes.
    static bool isUnit(const ColliderShape& s);
    Vec3 moveUnit(ColliderShape& shape, Body& body, Vec3 stepMotion, int substeps) const;
    struct UnitStep;
    bool unitPass(UnitStep& unit) const;
    // What a unit's push against another unit came to: none, a push, or a case for the general sums.
    enum class UnitContact { Apart, Pushed, General };
    static UnitContact pushByUnit(UnitStep& unit, const Entry& other);
    static UnitContact pushUpOffBox(UnitStep& unit, const Aabb& box);
    static Vec3 pushCapsuleOutOfBox(const ColliderShape& mine, const Aabb& box);
    void probeGround(Body& body, std::size_t firstMine, std::size_t endMine) const;

    World& world_;
    std::uint64_t stepHook_ = 0;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<LayerMask, kLayerCount> matrix_;
    std::vector<Collider*> colliders_; // sorted by order()
    std::vector<Body*> bodies_;        // sorted by creation order of their objects
    // Working lists of a step, kept to spare allocations.
    std::vector<Entry> entries_;
    // The moving colliders and their bodies, while the statics are gathered.
    std::vector<std::pair<Collider*, Body*>> movers_;
    std::uint64_t bodiesVersion_ = 1;
    std::vector<std::size_t> candidates_;
    std::vector<std::uint64_t> marks_; // the entries found for a body, a bit each, while gathered
    // The broad phase of a step: entries by the left edge of their box where the step began,
    // the few wide ones (floors, kerbs) apart, and how far any body has moved since.
    struct Edge {
        float minX;
        float maxX;
        float minZ;
        float maxZ;
        std::size_t entry;
        const Body* body;
        LayerMask layerBit;
    };
    // Boxes grouped by width, so that a few wide ones (buildings) do not widen the search for
    // the many narrow ones (units, then crates).
    struct Tier {
        float limit;
        float width = 0.0f; // the widest box in it
        std::vector<Edge> edges;
        std::vector<std::size_t> last; // the entries of the last step's edges, in their order
        std::vector<float> lefts;      // the edges' left edges, in their order
        // How far into the street its boxes reach, nearest and furthest: a body that reaches
        // neither has none of them in reach (wide open when a box's depth is not a number).
        float nearZ = 0.0f;
        float farZ = 0.0f;
    };
    std::array<Tier, 3> tiers_{Tier{0.75f, 0.0f, {}, {}, {}, 0.0f, 0.0f},
                               Tier{1.25f, 0.0f, {}, {}, {}, 0.0f, 0.0f},
                               Tier{10.0f, 0.0f, {}, {}, {}, 0.0f, 0.0f}};
    std::vector<std::size_t> near_; // a tier's edges in reach of a body, while they are gathered
    // Each entry's tier while the broad phase is built: none (a wide one), or taken already.
    static constexpr std::uint8_t kNoTier = 0xff;
    static constexpr std::uint8_t kTaken = 0xfe;
    std::vector<std::uint8_t> tierOf_;
    std::vector<Edge> wide_;
    Edge edgeOf(std::size_t entry) const;
    void fillTier(std::uint8_t tier, std::size_t count);
    float drift_ = 0.0f;  // across the street (x)
    float driftZ_ = 0.0f; // and into it (z)
    bool broadPhase_ = true;
    void buildBroadPhase();
    void gatherCandidates(const Body& body, int layer, const Aabb& swept);
};

} // namespace eng
