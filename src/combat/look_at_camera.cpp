/*
 * Turns an object to face a camera, found by tag at start unless one was set beforehand.
 * lookOnlyOnAwake chooses between a single turn at start and a turn on each frame.
 */
#include "combat/look_at_camera.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

void LookAtCamera::onStart() {
    if (!lookAtCamera) {
        lookAtCamera = world().findByTag("MainCamera");
    }
    if (lookOnlyOnAwake) {
        LookCam();
    }
}

void LookAtCamera::onFrame() {
    if (!lookOnlyOnAwake) {
        LookCam();
    }
}

void LookAtCamera::LookCam() {
    eng::Object* cam = lookAtCamera.get();
    if (!cam) {
        return;
    }
    const eng::Vec3 d = cam->position() - object().position();
    // At the camera's own position there is no direction to normalise, so the old rotation stays.
    if (glm::length(d) > 1e-5f) {
        object().setRotation(eng::lookRotation(glm::normalize(d), eng::kUp));
    }
}
