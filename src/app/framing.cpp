/*
 * Finds where a posed body lands in the picture, as fractions of its width and height.
 * screenBounds sends points around each bone through takeIntoPicture, which widens one shared
 * rectangle; a single failed point voids the whole result. playedFighter separately picks one unit
 * from a draw list.
 */
#include "app/framing.hpp"

#include <algorithm>
#include <array>

namespace app {

namespace {

// Bones that grow upwards from their joint; the limbs hang down from theirs.
bool growsUp(eng::Bone b) {
    return b == eng::Bone::Spine || b == eng::Bone::Chest || b == eng::Bone::Neck || b == eng::Bone::Head;
}

} // namespace

bool takeIntoPicture(const eng::Mat4& viewProj, eng::Vec3 at, eng::Rect& bounds) {
    const eng::Vec4 clip = viewProj * eng::Vec4(at, 1.0f);
    // At or behind the eye the divide below would blow up or mirror the point; bounds stays
    // untouched.
    if (clip.w <= 1e-4f) {
        return false;
    }
    // Clip y points up, picture y down: y/w of 1 gives 0, the top edge.
    const eng::Vec2 p{clip.x / clip.w * 0.5f + 0.5f, 0.5f - clip.y / clip.w * 0.5f};
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
    return true;
}

std::optional<eng::Rect> screenBounds(const eng::DrawCamera& camera, const eng::DrawUnit& unit,
                                      float aspect) {
    const eng::Mat4 viewProj = eng::viewProjection(camera, aspect);
    const eng::BodyFrame frame = eng::bodyFrame(unit.look);
    // Starts inside out, so the first point sets both corners.
    eng::Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (std::size_t i = 0; i < eng::kBoneCount; ++i) {
        const auto bone = static_cast<eng::Bone>(i);
        const eng::Mat4& m = unit.bones[i];
        const float len = frame.length[i] * (growsUp(bone) ? 1.0f : -1.0f);
        const float girth = frame.radius[i];
        const std::array<eng::Vec3, 2> ends = {eng::Vec3(m[3]),
                                               eng::Vec3(m * eng::Vec4(0.0f, len, 0.0f, 1.0f))};
        for (const eng::Vec3& end : ends) {
            // Offsets follow world axes, so girth counts the same however the bone is turned.
            for (const eng::Vec3 side : {eng::Vec3{girth, 0, 0}, eng::Vec3{-girth, 0, 0},
                                         eng::Vec3{0, girth, 0}, eng::Vec3{0, -girth, 0}}) {
                if (!takeIntoPicture(viewProj, end + side, r)) {
                    return std::nullopt;
                }
            }
        }
    }
    return r;
}

const eng::DrawUnit* playedFighter(const eng::DrawList& list) {
    const auto it = std::find_if(list.units.begin(), list.units.end(), [](const eng::DrawUnit& u) {
        return u.body == eng::BodyKind::Fighter && !u.onShow;
    });
    // Points into list.units, so it is valid only while that vector keeps its storage.
    return it == list.units.end() ? nullptr : &*it;
}

} // namespace app
