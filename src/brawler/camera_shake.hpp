#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

namespace eng {
class World;
}

// Shakes the camera it sits on; the renderer adds offset() to the camera's position.
class CameraShake final : public eng::Component {
public:
    float duration = 0.3f;
    float strength = 0.25f;

    void Shake(float intensity);
    eng::Vec3 offset() const { return offset_; }
    float intensity() const { return intensity_; }
    int shakes() const { return shakes_; }

    // On the main camera, when it has a shake.
    static void ShakeMainCamera(eng::World& world, float intensity);

protected:
    void onFrame() override;

private:
    float intensity_ = 0.0f;
    float left_ = 0.0f;
    int shakes_ = 0;
    eng::Vec3 offset_{0.0f};
};
