/*
 * Both queries walk the whole collider list and skip colliders whose layer is outside the mask or
 * whose object is being destroyed. The box query gathers what passes the shape test, while the ray
 * query runs a slab test on the bounds and keeps the nearest entry. Neither changes the physics
 * state.
 */
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/physics_geometry.hpp"

#include <algorithm>
#include <cmath>

// What touches a box and what a ray meets first.

namespace eng {

using namespace physics_geometry;

std::vector<Collider*> Physics::overlapBox(Vec3 center, Vec3 halfExtents, LayerMask mask) const {
    std::vector<Collider*> out;
    overlapBox(center, halfExtents, mask, out);
    return out;
}

void Physics::overlapBox(Vec3 center, Vec3 halfExtents, LayerMask mask, std::vector<Collider*>& out) const {
    out.clear();
    // A negative half extent would put min above max, so the signs are dropped first.
    const Aabb box = boxAround(center, absVec(halfExtents));
    for (Collider* c : colliders_) {
        if ((maskOf(c->object().layer()) & mask) == 0 || c->object().destroying()) {
            continue;
        }
        if (c->shape().touches(box)) {
            out.push_back(c);
        }
    }
}

namespace {

// Slab test of a ray against a box; the entry distance and normal.
bool rayBox(Vec3 origin, Vec3 dir, const Aabb& b, float maxDistance, float& t, Vec3& normal) {
    // Entry starts at 0, so an origin inside the box gives distance 0 and a zero normal. From x =
    // 0 along +x, a box over x 2 to 3 gives t0 = 2, t1 = 3 and normal -x.
    float tmin = 0.0f;
    float tmax = maxDistance;
    Vec3 n{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(dir[axis]) < 1e-9f) {
            if (origin[axis] < b.min[axis] || origin[axis] > b.max[axis]) {
                return false;
            }
            continue;
        }
        const float inv = 1.0f / dir[axis];
        float t0 = (b.min[axis] - origin[axis]) * inv;
        float t1 = (b.max[axis] - origin[axis]) * inv;
        float sign = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tmin) {
            tmin = t0;
            n = Vec3{0.0f};
            n[axis] = sign;
        }
        tmax = std::min(tmax, t1);
        if (tmin > tmax) {
            return false;
        }
    }
    t = tmin;
    normal = n;
    return true;
}

} // namespace

std::optional<RayHit> Physics::ray(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
    const float len = glm::length(direction);
    // The negated comparison also turns away a NaN distance.
    if (len < 1e-9f || !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    const Vec3 dir = direction / len;
    std::optional<RayHit> best;
    for (Collider* c : colliders_) {
        if ((maskOf(c->object().layer()) & mask) == 0 || c->object().destroying()) {
            continue;
        }
        // Capsules are tested by their bounds: rays here look for floors and walls.
        float t = 0.0f;
        Vec3 n{0.0f};
        // With dir of unit length t is a distance; on a tie the collider earlier in the list
        // stays.
        if (rayBox(origin, dir, c->bounds(), maxDistance, t, n) && (!best || t < best->distance)) {
            best = RayHit{c, origin + dir * t, n, t};
        }
    }
    return best;
}

} // namespace eng
