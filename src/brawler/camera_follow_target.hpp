#pragma once

namespace eng {
class BoxCollider;
}

// A camera that keeps to the fight area of the current wave.
class CameraFollowTarget {
public:
    virtual ~CameraFollowTarget() = default;
    virtual void setFightArea(eng::BoxCollider* area) = 0;
};
