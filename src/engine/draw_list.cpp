#include "engine/draw_list.hpp"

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

} // namespace eng
