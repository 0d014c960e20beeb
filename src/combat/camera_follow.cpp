/*
 * Moves the camera each frame towards the point midway among the tagged players. Start-up collects
 * handles to them; the frame step resolves those handles, averages the positions, eases each axis
 * towards the result, limits x and then writes position and rotation. The frame step does not
 * refresh the handle list, so a player who joins later is followed only after another collection.
 */
#include "combat/camera_follow.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>

namespace {
float lerp(float a, float b, float t) {
    // Clamping t prevents overshoot on a long frame: DampX 3 with a delta of 0.5 s gives 1.5,
    // which is cut to 1 and reaches the target.
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void CameraFollow::UpdatePlayerTargets() {
    targets.clear();
    for (eng::Object* p : world().findAllByTag(tags::Player)) {
        targets.push_back(p->ref());
    }
}

void CameraFollow::onStart() {
    UpdatePlayerTargets();
    firstFrameActive = true;
}

void CameraFollow::onFrame() {
    if (targets.empty()) {
        return;
    }
    MiddlePosition = eng::Vec3{0.0f};
    if (targets.size() == 1) {
        if (eng::Object* t = targets.front().get()) {
            MiddlePosition = t->position();
        }
    } else {
        eng::Vec3 sum{0.0f};
        int alive = 0;
        for (const eng::ObjectRef& r : targets) {
            if (eng::Object* t = r.get()) {
                sum += t->position();
                ++alive;
            }
        }
        if (alive == 0) {
            return; // nobody left to follow: keep the view rather than divide by zero
        }
        MiddlePosition = sum / static_cast<float>(alive);
    }
    const float dt = static_cast<float>(clock().gameDeltaSeconds());
    const eng::Vec3 cam = object().position();
    const eng::Vec3 m = MiddlePosition;
    float x = lerp(cam.x, m.x, DampX * dt);
    // heightOffset is subtracted, so the default of -2 puts the camera 2 above the middle point.
    float y = lerp(cam.y, m.y - heightOffset, DampY * dt);
    float z = FollowZAxis ? lerp(cam.z, m.z + distanceToTarget, DampZ * dt) : distanceToTarget;
    // The first frame that gets this far snaps instead of easing, or the level would open with a
    // sweep from wherever the camera stood.
    if (firstFrameActive) {
        firstFrameActive = false;
        x = m.x;
        y = m.y - heightOffset;
        z = FollowZAxis ? m.z + distanceToTarget : distanceToTarget;
    }
    float lower = MaxRight;
    if (!CurrentAreaCollider) {
        UseWaveAreaCollider = false;
    } else if (UseWaveAreaCollider) {
        lower = CurrentAreaCollider->object().position().x + AreaColliderViewOffset;
    }
    const float upper = MinLeft;
    if (x < lower) {
        x = lower;
    } else if (x > upper) {
        x = upper;
    }
    object().setPosition(eng::Vec3{x, y, z} + AdditionalOffset);
    object().setRotation(glm::normalize(eng::Quat{0.0f, 0.0f, 180.0f, viewAngle}));
}
