#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

// Turns its object to face the camera (health bars, name labels).
class LookAtCamera final : public eng::Component {
public:
    eng::ObjectRef lookAtCamera;
    bool lookOnlyOnAwake = false;

    void LookCam();

protected:
    void onStart() override;
    void onFrame() override;
};
