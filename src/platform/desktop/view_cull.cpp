/*
 * Decides on the CPU whether a box or a posed body can be left out of a frame. partSpheres() needs
 * only the mesh, so its result serves every pose; posedBounds() carries those spheres through the
 * bone matrices into one box, and bodyMayShow() hands that box to mayShow(). The spheres and the
 * box are looser than the body itself, so a body reported as showing may still turn out to be
 * unseen.
 */
#include "platform/desktop/view_cull.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace desktop {

bool mayShow(const eng::Mat4& clip, const Bounds& box) {
    // Each corner's outcodes, one bit a side; a box is out only if every corner is out on the
    // same side (corners out on different sides may still straddle the picture).
    unsigned common = 0x3f;
    // The bits of i pick the corner: 5 is hi.x, lo.y, hi.z. The loop stops early once no side is
    // shared by the corners so far.
    for (int i = 0; i < 8 && common != 0; ++i) {
        const eng::Vec4 c = clip * eng::Vec4((i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y,
                                             (i & 4) ? box.hi.z : box.lo.z, 1.0f);
        common &= (c.x < -c.w ? 1u : 0u) | (c.x > c.w ? 2u : 0u) | (c.y < -c.w ? 4u : 0u) |
                  (c.y > c.w ? 8u : 0u) | (c.z < -c.w ? 16u : 0u) | (c.z > c.w ? 32u : 0u);
    }
    return common == 0;
}

PartSpheres partSpheres(const BodyMesh& body) {
    std::array<eng::Vec3, eng::kBoneCount> lo;
    std::array<eng::Vec3, eng::kBoneCount> hi;
    lo.fill(eng::Vec3{std::numeric_limits<float>::max()});
    hi.fill(eng::Vec3{std::numeric_limits<float>::lowest()});
    for (const BodyVertex& v : body.vertices) {
        // The shader rounds the bone the same way.
        const auto b = std::min(static_cast<std::size_t>(std::max(v.bone, 0.0f) + 0.5f), eng::kBoneCount - 1);
        const eng::Vec3 p{v.pos[0], v.pos[1], v.pos[2]};
        lo[b] = glm::min(lo[b], p);
        hi[b] = glm::max(hi[b], p);
    }
    PartSpheres parts;
    for (std::size_t b = 0; b < eng::kBoneCount; ++b) {
        // A bone without vertices still has lo above hi and gets the radius -1. Otherwise a box
        // from (0,0,0) to (2,4,4) gives the centre (1,2,2) and the radius 3, half its diagonal.
        parts[b] = lo[b].x <= hi[b].x ? eng::Vec4(0.5f * (lo[b] + hi[b]), 0.5f * glm::length(hi[b] - lo[b]))
                                      : eng::Vec4(0.0f, 0.0f, 0.0f, -1.0f);
    }
    return parts;
}

std::optional<Bounds> posedBounds(const PartSpheres& parts, const eng::BoneMatrices& bones) {
    Bounds box{eng::Vec3{std::numeric_limits<float>::max()}, eng::Vec3{std::numeric_limits<float>::lowest()}};
    bool any = false;
    for (std::size_t b = 0; b < eng::kBoneCount; ++b) {
        const eng::Vec4 part = parts[b];
        // Written with a negation so that a NaN radius is skipped as well.
        if (!(part.w >= 0.0f)) {
            continue;
        }
        const eng::Mat4& bone = bones[b];
        // A bone that stretches its part stretches the sphere by its longest axis at most.
        const float stretch = std::max({glm::length(eng::Vec3(bone[0])), glm::length(eng::Vec3(bone[1])),
                                        glm::length(eng::Vec3(bone[2]))});
        const eng::Vec3 at = eng::Vec3(bone * eng::Vec4(eng::Vec3(part), 1.0f));
        const eng::Vec3 reach{part.w * stretch};
        box.lo = glm::min(box.lo, at - reach);
        box.hi = glm::max(box.hi, at + reach);
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return box;
}

bool bodyMayShow(const eng::Mat4& clip, const PartSpheres& parts, const eng::BoneMatrices& bones) {
    const std::optional<Bounds> box = posedBounds(parts, bones);
    if (!box) {
        return false;
    }
    const eng::Vec3 lo = box->lo;
    const eng::Vec3 hi = box->hi;
    // The sum is infinite or NaN as soon as one of the six is, so one test covers them.
    if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) {
        return true;
    }
    return mayShow(clip, *box);
}

} // namespace desktop
