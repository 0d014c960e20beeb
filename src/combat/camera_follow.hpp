#pragma once

#include "brawler/camera_follow_target.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/physics.hpp"
#include "engine/ref.hpp"

#include <vector>

// The level camera: follows the fighters along the street, eased per axis, between its limits.
class CameraFollow final : public eng::Component, public CameraFollowTarget {
public:
    eng::Vec3 MiddlePosition{0.0f};
    std::vector<eng::ObjectRef> targets;
    float distanceToTarget = 10.0f;
    float heightOffset = -2.0f;
    float viewAngle = -6.0f;
    eng::Vec3 AdditionalOffset{0.0f};
    bool FollowZAxis = false;
    float DampX = 3.0f;
    float DampY = 2.0f;
    float DampZ = 3.0f;
    float MinLeft = 0.0f;
    float MaxRight = 0.0f;
    bool UseWaveAreaCollider = false;
    eng::Ref<eng::BoxCollider> CurrentAreaCollider;
    float AreaColliderViewOffset = 0.0f;
    bool firstFrameActive = false;
    // How the picture is drawn from here, and how much farther back (at most) the camera may ease
    // so that the current wave's crowd stays in the picture when it spreads along the street.
    float fieldOfView = 50.0f;
    float spreadOut = 0.0f;
    // The picture's width over its height that the crowd is kept inside.
    float pictureAspect = 16.0f / 9.0f;

    void UpdatePlayerTargets();
    // How far back beyond distanceToTarget the camera stands now for the crowd.
    float easedOut() const { return easedOut_; }
    void setFightArea(eng::BoxCollider* area) override { CurrentAreaCollider = area; }

protected:
    void onStart() override;
    void onFrame() override;

private:
    // The extra distance that would keep every live enemy inside the wave's area in view from a
    // camera at x, looking at depth z.
    float crowdDistance(float x, float z) const;
    float easedOut_ = 0.0f;
};
