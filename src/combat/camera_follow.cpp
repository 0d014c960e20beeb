#include "combat/camera_follow.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <limits>

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
// Room kept between the outermost enemy and the picture's edge, in metres.
constexpr float kCrowdMargin = 1.2f;
} // namespace

float CameraFollow::crowdDistance(float x, float z) const {
    if (spreadOut <= 0.0f) {
        return 0.0f;
    }
    // Only the wave being fought counts: those waiting ahead in the next area never pull it back.
    float from = -std::numeric_limits<float>::infinity();
    float to = std::numeric_limits<float>::infinity();
    if (UseWaveAreaCollider && CurrentAreaCollider) {
        const float center = CurrentAreaCollider->object().position().x;
        const float half = CurrentAreaCollider->size.x * 0.5f;
        from = center - half;
        to = center + half;
    }
    const float halfWidth = std::tan(glm::radians(fieldOfView) * 0.5f) * pictureAspect;
    float need = 0.0f;
    for (EnemyAI* e : world().service<EnemyManager>().activeEnemies()) {
        const eng::Vec3 at = e->object().position();
        if (at.x < from || at.x > to) {
            continue;
        }
        // The camera's depth that shows this enemy with room to spare, past the usual one.
        const float depth = at.z + (std::fabs(at.x - x) + kCrowdMargin) / halfWidth;
        need = std::max(need, depth - (z + distanceToTarget));
    }
    return std::clamp(need, 0.0f, spreadOut);
}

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
    // Eased out for the crowd, the camera rises with its distance so the tilt frames alike.
    const float lookZ = FollowZAxis ? m.z : 0.0f;
    easedOut_ = firstFrameActive ? 0.0f : lerp(easedOut_, crowdDistance(x, lookZ), DampZ * dt);
    const float back = distanceToTarget + easedOut_;
    const float rise = distanceToTarget != 0.0f ? back / distanceToTarget : 1.0f;
    float y = lerp(cam.y, m.y - heightOffset * rise, DampY * dt);
    float z = FollowZAxis ? lerp(cam.z, m.z + back, DampZ * dt) : back;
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
