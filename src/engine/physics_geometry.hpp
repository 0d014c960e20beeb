#pragma once

// Small box helpers shared by the parts of the physics (the colliders, the queries, the solver).

#include "engine/physics.hpp"

#include <algorithm>
#include <cmath>

namespace eng::physics_geometry {

inline Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

inline Aabb boxAround(Vec3 center, Vec3 half) {
    return {center - half, center + half};
}

inline Vec3 clampToBox(Vec3 p, const Aabb& b) {
    return glm::clamp(p, b.min, b.max);
}

// The closest pair of points between a vertical segment [bottom, top] and a box.
inline void segmentBoxClosest(Vec3 bottom, Vec3 top, const Aabb& box, Vec3& onSegment, Vec3& onBox) {
    const float y = std::clamp(std::clamp(box.min.y, bottom.y, top.y), bottom.y, top.y);
    float ys = y;
    if (top.y >= box.min.y && bottom.y <= box.max.y) {
        // The y ranges meet: any common y is as close as another; take the middle of the overlap.
        ys = 0.5f * (std::max(bottom.y, box.min.y) + std::min(top.y, box.max.y));
    } else if (bottom.y > box.max.y) {
        ys = bottom.y;
    } else {
        ys = top.y;
    }
    onSegment = {bottom.x, ys, bottom.z};
    onBox = clampToBox(onSegment, box);
}

} // namespace eng::physics_geometry
