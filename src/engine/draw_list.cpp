#include "engine/draw_list.hpp"

#include "engine/game_hooks.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

Mat4 viewProjection(const DrawCamera& camera, float aspect) {
    const Vec3 eye = camera.eye;
    const Vec3 fwd = camera.rotation * kForward;
    // The game's world has screen right along world -X when looking along -Z (its left-handed
    // convention); a right-handed view puts +X there, so the picture is mirrored in x.
    const Mat4 view = glm::scale(Mat4{1.0f}, Vec3{-1.0f, 1.0f, 1.0f}) * glm::lookAt(eye, eye + fwd, kUp);
    return glm::perspective(glm::radians(camera.fovDegrees), aspect, 0.1f, 200.0f) * view;
}

bool heavyBlowSince(const DrawList& frame, double since) {
    const double elapsed = frame.realSeconds - since;
    if (!(elapsed > 0.0)) {
        return false; // the same frame again, or a clock that went back: nothing new
    }
    for (const DrawEffect& e : frame.effects) {
        if (e.kind == EffectKind::Ring && e.age >= 0.0f && e.age < elapsed) {
            return true;
        }
    }
    return false;
}

bool rumbleWanted(const DrawList& frame, double since, const DisplaySettings& settings) {
    return settings.vibration && heavyBlowSince(frame, since);
}

} // namespace eng
