/*
 * Builds an orthonormal basis around the forward direction and converts it to a quaternion.
 */
#include "engine/math.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

Quat lookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) {
        return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // Forward parallel to up gives no cross product, so -Z replaces up.
    if (glm::dot(r, r) < 1e-12f) {
        r = glm::cross(Vec3(0.0f, 0.0f, -1.0f), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

} // namespace eng
