#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/physics_geometry.hpp"
#include "engine/physics_unit_step.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The solver: a body moved in small steps and pushed out of what it meets, and whether it stands.

namespace eng {

using namespace physics_geometry;

namespace {

constexpr float kSkin = 0.001f;
constexpr float kGroundNormal = 0.7f;

// After a push `p` of length `plen`: the speed into the surface is taken away, and a surface
// facing up enough is ground.
inline void slideOff(Vec3 p, float plen, Vec3& velocity, bool& grounded) {
    const Vec3 n = p / plen;
    const float into = glm::dot(velocity, n);
    if (into < 0.0f) {
        velocity -= n * into;
    }
    if (n.y > kGroundNormal) {
        grounded = true;
    }
}

} // namespace

// Its pushes are its hot path: built as one piece, so that no result goes through memory (the
// steps below are in this file so that the attribute folds them in too).
[[gnu::flatten]] void Physics::moveBody(Body& body, std::size_t firstMine, std::size_t endMine, float dt) {
    Object& obj = body.object();
    if (!body.kinematic && body.useGravity) {
        body.velocity += gravity_ * dt;
    }
    const Vec3 motion = body.kinematic ? Vec3{0.0f} : body.velocity * dt;

    float thinnest = 0.25f;
    const Aabb swept = sweptBox(firstMine, endMine, motion, thinnest);
    const int layer = obj.layer();
    gatherCandidates(body, layer, swept);

    // Small enough steps that the thinnest part of the body never jumps over a wall or floor.
    thinnest = std::max(thinnest, 0.02f);
    const float dist = glm::length(motion);
    // Within one thin half: one step (the quotient is at most 1 then), without the division.
    const float half = 0.5f * thinnest;
    const int substeps = dist <= half ? 1 : std::clamp(static_cast<int>(std::ceil(dist / half)), 1, 64);
    // A single step is the whole motion (x / 1 is x, to the bit): no division then.
    const Vec3 stepMotion = substeps == 1 ? motion : motion / static_cast<float>(substeps);
    Vec3 moved{0.0f};
    body.grounded_ = false;
    if (endMine == firstMine + 1 && broadPhase_ && isUnit(entries_[firstMine].shape)) {
        moved = moveUnit(entries_[firstMine].shape, body, stepMotion, substeps);
    } else if (endMine == firstMine + 1 && broadPhase_) {
        // One collider: its shape, the velocity and the contact are kept apart from the other
        // entries while it is pushed (the same sums as below), and stored once after.
        Single one{entries_[firstMine].shape, body.velocity, false};
        for (int s = 0; s < substeps; ++s) {
            moved += stepMotion;
            one.shape.translate(stepMotion);
            if (candidates_.empty()) {
                continue;
            }
            bool pushed = true;
            for (int pass = 0; pass < 2 && pushed; ++pass) {
                pushed = pushOutSingle(one, moved);
            }
        }
        entries_[firstMine].shape = one.shape;
        body.velocity = one.velocity;
        body.grounded_ = one.grounded;
    } else {
        for (int s = 0; s < substeps; ++s) {
            shiftMine(firstMine, endMine, stepMotion, moved);
            if (candidates_.empty()) {
                continue;
            }
            bool pushed = true;
            // A second pass only settles what the first pushed: after none, it would find none.
            for (int pass = 0; pass < 2 && pushed; ++pass) {
                pushed = pushOut(body, firstMine, endMine, moved);
            }
        }
    }
    if (moved != Vec3{0.0f}) {
        obj.setPosition(obj.position() + moved);
    }
    drift_ = std::max(drift_, std::fabs(moved.x));
    driftZ_ = std::max(driftZ_, std::fabs(moved.z));
    // Resting contact: a body that stands keeps no downward speed, so it neither sinks nor bounces.
    if (body.grounded_ && body.velocity.y < 0.0f) {
        body.velocity.y = 0.0f;
    }
    if (!body.grounded_ && body.velocity.y <= 0.0f) {
        probeGround(body, firstMine, endMine);
    }
}

// Broad phase: what the body could touch anywhere along its way this step; and the thinnest
// extent of its colliders, which starts at what the caller gives.
Aabb Physics::sweptBox(std::size_t firstMine, std::size_t endMine, Vec3 motion, float& thinnest) const {
    Aabb swept = entries_[firstMine].shape.box;
    for (std::size_t m = firstMine; m < endMine; ++m) {
        const Aabb& a = entries_[m].shape.box;
        swept.min = glm::min(swept.min, glm::min(a.min, a.min + motion));
        swept.max = glm::max(swept.max, glm::max(a.max, a.max + motion));
        const Vec3 ext = a.max - a.min;
        thinnest = std::min({thinnest, ext.x, ext.y, ext.z});
    }
    swept.min -= Vec3{0.05f};
    swept.max += Vec3{0.05f};
    return swept;
}

// The body's colliders go along with it.
void Physics::shiftMine(std::size_t firstMine, std::size_t endMine, Vec3 d, Vec3& moved) {
    moved += d;
    for (std::size_t m = firstMine; m < endMine; ++m) {
        entries_[m].shape.translate(d);
    }
}

// One pass of pushes out of whatever the body's colliders overlap; whether anything pushed.
bool Physics::pushOut(Body& body, std::size_t firstMine, std::size_t endMine, Vec3& moved) {
    bool pushed = false;
    for (std::size_t m = firstMine; m < endMine; ++m) {
        const Aabb& mine = entries_[m].shape.box;
        for (std::size_t k : candidates_) {
            // Apart boxes never push (push says so first): spare the call.
            if (!mine.overlaps(entries_[k].shape.box)) {
                continue;
            }
            const Vec3 p = push(entries_[m].shape, entries_[k]);
            if (p == Vec3{0.0f}) {
                continue; // no push: its length would be 0
            }
            const float plen = glm::length(p);
            if (plen <= 0.0f) {
                continue;
            }
            shiftMine(firstMine, endMine, p, moved);
            pushed = true;
            slideOff(p, plen, body.velocity, body.grounded_);
        }
    }
    return pushed;
}

// pushOut for a body of one collider, on its copy.
bool Physics::pushOutSingle(Single& one, Vec3& moved) const {
    bool pushed = false;
    for (std::size_t k : candidates_) {
        if (!one.shape.box.overlaps(entries_[k].shape.box)) {
            continue;
        }
        const Vec3 p = push(one.shape, entries_[k]);
        if (p == Vec3{0.0f}) {
            continue;
        }
        const float plen = glm::length(p);
        if (plen <= 0.0f) {
            continue;
        }
        moved += p;
        one.shape.translate(p);
        pushed = true;
        slideOff(p, plen, one.velocity, one.grounded);
    }
    return pushed;
}

namespace {

bool sameBits(float a, float b) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

} // namespace

// A unit's core is upright: both its ends stand on its middle's x and z, and every step and push
// moves both alike, so they stay one float each. 0.5f * (x + x) is then x to the bit (the sum
// doubles it exactly while it stays below 1e38, the half takes it back), and the middle is
// read off the end with no sums on the way of each push.
bool Physics::isUnit(const ColliderShape& s) {
    return s.capsule && sameBits(s.bottom.x, s.top.x) && sameBits(s.bottom.z, s.top.z) &&
           std::fabs(s.bottom.x) <= 1e38f && std::fabs(s.bottom.z) <= 1e38f;
}

// moveBody's steps and pushes for a unit, its shape in single floats: the same sums in the same
// order as pushOutSingle's, those that can only add nothing left out where that is exact. A unit
// stays one through its step (every step and push moves both ends alike), so it is told once.
// All of it stays in registers until the step's end, where the shape, the velocity and the
// contact are stored float by float (copied whole through the stack, as before, the copy read
// as vectors what had been written as single floats, and waited for each store to land).
Vec3 Physics::moveUnit(ColliderShape& sh, Body& body, Vec3 stepMotion, int substeps) const {
    UnitStep u(sh, body.velocity);
    for (int s = 0; s < substeps; ++s) {
        // The step, as ColliderShape::translate and the sum of the moves take it.
        u.shift(stepMotion.x, stepMotion.y, stepMotion.z);
        if (candidates_.empty()) {
            continue;
        }
        // A second pass only settles what the first pushed: after none, it would find none.
        for (int p = 0; p < 2 && unitPass(u); ++p) {
        }
    }
    u.store(sh, body.velocity);
    body.grounded_ = u.grounded;
    return {u.mx, u.my, u.mz};
}

// One pass of pushes out of whatever the unit overlaps; whether anything pushed.
bool Physics::unitPass(UnitStep& u) const {
    bool pushed = false;
    for (const std::size_t k : candidates_) {
        const Entry& other = entries_[k];
        if (!u.overlaps(other.shape.box)) {
            continue;
        }
        switch (other.shape.capsule ? pushByUnit(u, other) : pushUpOffBox(u, other.shape.box)) {
        case UnitContact::Apart:
            continue;
        case UnitContact::Pushed:
            pushed = true;
            continue;
        case UnitContact::General:
            break;
        }
        // The general sums, on the shape as it stands now.
        const Vec3 p = push(u.shape(), other);
        if (p == Vec3{0.0f}) {
            continue;
        }
        const float plen = glm::length(p);
        if (plen <= 0.0f) {
            continue;
        }
        u.shift(p.x, p.y, p.z);
        pushed = true;
        Vec3 v{u.vx, u.vy, u.vz};
        slideOff(p, plen, v, u.grounded);
        u.vx = v.x;
        u.vy = v.y;
        u.vz = v.z;
    }
    return pushed;
}

// A unit against another unit: the push lies in the ground plane (its y is +0), so the push's
// length and the speed into it are sums of two squares and two products (adding +0, or a finite
// speed times +0, to them changes no bit of the length, nor of a speed into it below zero, the
// only one used); (q * m) * share is q * (m * share), a share being 1 or a half, while nothing
// comes near the smallest floats. Any other case goes through push and the general sums.
Physics::UnitContact Physics::pushByUnit(UnitStep& u, const Entry& other) {
    const ColliderShape& os = other.shape;
    if (!(os.capsule && std::fabs(u.cx) <= 1e38f && std::fabs(u.cz) <= 1e38f && std::isfinite(u.vy))) {
        return UnitContact::General;
    }
    const float dx = u.cx - 0.5f * (os.bottom.x + os.top.x);
    const float dz = u.cz - 0.5f * (os.bottom.z + os.top.z);
    const float r = u.radius + os.radius;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len >= r) {
        return UnitContact::Apart;
    }
    const float m = (r - len) * other.share;
    if (!(len > 1e-6f && m <= 3e38f)) [[unlikely]] {
        return UnitContact::General;
    }
    const float qx = dx / len;
    const float qz = dz / len;
    const float px = qx * m;
    const float pz = qz * m;
    if (!((std::fabs(px) >= 0x1p-100f || qx == 0.0f) && (std::fabs(pz) >= 0x1p-100f || qz == 0.0f)))
        [[unlikely]] {
        return UnitContact::General;
    }
    if (px == 0.0f && pz == 0.0f) {
        return UnitContact::Apart;
    }
    const float plen = std::sqrt(px * px + pz * pz);
    if (plen <= 0.0f) {
        return UnitContact::Apart;
    }
    u.shift(px, 0.0f, pz);
    const float nx = px / plen;
    const float nz = pz / plen;
    const float into = u.vx * nx + u.vz * nz;
    if (into < 0.0f) {
        u.vx -= nx * into;
        u.vy -= 0.0f * into;
        u.vz -= nz * into;
    }
    return UnitContact::Pushed;
}

// A unit whose core stands above a box, within its x and z, straight up out of it: the case of
// every unit on the street's floor each step (gravity presses it about 4 mm in). The general sums
// (pushCapsuleOutOfBox, then unitPass and slideOff) come to this to the bit: the box's nearest
// point is (x, top, z), so the way out is (+0, dy, +0); its length, the square root of dy * dy,
// is dy (for every float whose square is a normal float, as a test of all of them shows), so the
// way out divided by it is (+0, 1, +0), the push (+0, m, +0), the push's own length m again and
// the direction (+0, 1, +0): no root and no division left, the speed into it taken as a dot with
// (+0, 1, +0). Anything else is left to the general sums.
Physics::UnitContact Physics::pushUpOffBox(UnitStep& u, const Aabb& box) {
    if (!(std::fabs(u.cx) <= 1e38f && std::fabs(u.cz) <= 1e38f && u.cx >= box.min.x && u.cx <= box.max.x &&
          u.cz >= box.min.z && u.cz <= box.max.z && u.bottomY > box.max.y)) {
        return UnitContact::General;
    }
    // As segmentBoxClosest and clampToBox take the nearest point's height.
    const float dy = u.bottomY - glm::clamp(u.bottomY, box.min.y, box.max.y);
    if (!(dy > 1e-6f && dy < 1e18f)) {
        return UnitContact::General;
    }
    if (dy >= u.radius) {
        return UnitContact::Apart;
    }
    const float m = u.radius - dy + kSkin;
    u.shift(0.0f, m, 0.0f);
    const float into = (u.vx * 0.0f + u.vy * 1.0f) + u.vz * 0.0f;
    if (into < 0.0f) {
        u.vx -= 0.0f * into;
        u.vy -= 1.0f * into;
        u.vz -= 0.0f * into;
    }
    u.grounded = true;
    return UnitContact::Pushed;
}

// Standing still on a floor: probe a hair below so that a resting body reads as grounded.
void Physics::probeGround(Body& body, std::size_t firstMine, std::size_t endMine) const {
    for (std::size_t m = firstMine; m < endMine && !body.grounded_; ++m) {
        const Aabb& a = entries_[m].shape.box;
        Aabb probe{a.min - Vec3{0.0f, 2.0f * kSkin + 0.01f, 0.0f}, {a.max.x, a.min.y, a.max.z}};
        probe.min.x += 0.01f;
        probe.min.z += 0.01f;
        probe.max.x -= 0.01f;
        probe.max.z -= 0.01f;
        for (std::size_t k : candidates_) {
            if (!entries_[k].shape.capsule && entries_[k].shape.touches(probe)) {
                body.grounded_ = true;
                break;
            }
        }
    }
}

// A unit's core out of a box: away from the box's nearest point, or, with the core inside it,
// out by the shortest way.
Vec3 Physics::pushCapsuleOutOfBox(const ColliderShape& mine, const Aabb& ob) {
    Vec3 s;
    Vec3 b;
    segmentBoxClosest(mine.bottom, mine.top, ob, s, b);
    const float r = mine.radius;
    const Vec3 d = s - b;
    const float len = glm::length(d);
    if (len >= r) {
        return Vec3{0.0f};
    }
    if (len > 1e-6f) {
        return d / len * (r - len + kSkin);
    }
    // The core is inside the box: leave by the shortest way.
    const float up = ob.max.y - (mine.bottom.y - r);
    const float down = (mine.top.y + r) - ob.min.y;
    const float px = ob.max.x - (s.x - r);
    const float nx = (s.x + r) - ob.min.x;
    const float pz = ob.max.z - (s.z - r);
    const float nz = (s.z + r) - ob.min.z;
    const float best = std::min({up, down, px, nx, pz, nz});
    if (best == up) {
        return {0.0f, up + kSkin, 0.0f};
    }
    if (best == down) {
        return {0.0f, -down - kSkin, 0.0f};
    }
    if (best == px) {
        return {px + kSkin, 0.0f, 0.0f};
    }
    if (best == nx) {
        return {-nx - kSkin, 0.0f, 0.0f};
    }
    if (best == pz) {
        return {0.0f, 0.0f, pz + kSkin};
    }
    return {0.0f, 0.0f, -nz - kSkin};
}

Vec3 Physics::push(const ColliderShape& mine, const Entry& other) const {
    const ColliderShape& os = other.shape;
    if (!mine.box.overlaps(os.box)) {
        return Vec3{0.0f};
    }
    if (mine.capsule && os.capsule) {
        // Two units: apart in the ground plane only, so that nobody stands on a head.
        // Only the ground plane counts: the middles' x and z, and the length without the y
        // (x * x + 0 is x * x, to the bit).
        const float ax = 0.5f * (mine.bottom.x + mine.top.x);
        const float az = 0.5f * (mine.bottom.z + mine.top.z);
        const float bx = 0.5f * (os.bottom.x + os.top.x);
        const float bz = 0.5f * (os.bottom.z + os.top.z);
        Vec3 d{ax - bx, 0.0f, az - bz};
        const float r = mine.radius + os.radius;
        const float len = std::sqrt(d.x * d.x + d.z * d.z);
        if (len >= r) {
            return Vec3{0.0f};
        }
        d = len > 1e-6f ? d / len : Vec3{1.0f, 0.0f, 0.0f};
        // A moving other takes half of the push in its own step.
        return d * (r - len) * other.share;
    }
    if (mine.capsule) {
        return pushCapsuleOutOfBox(mine, os.box);
    }
    // A box against anything: by bounds, along the axis of least overlap.
    const Aabb& ob = os.box;
    const Aabb& mb = mine.box;
    float best = 1e30f;
    Vec3 p{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        const float pos = ob.max[axis] - mb.min[axis];
        const float neg = mb.max[axis] - ob.min[axis];
        if (pos < best) {
            best = pos;
            p = Vec3{0.0f};
            p[axis] = pos + kSkin;
        }
        if (neg < best) {
            best = neg;
            p = Vec3{0.0f};
            p[axis] = -neg - kSkin;
        }
    }
    return p;
}

} // namespace eng
