/*
 * Gives the camera a random offset that shrinks evenly to zero over the shake's duration.
 */
#include "brawler/camera_shake.hpp"

#include "engine/object.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "state/player_settings.hpp"

#include <algorithm>

void CameraShake::Shake(float intensity) {
    // The stronger of the fading shake and the new one wins. A shake of 1.0 with half its time
    // left counts as 0.5, so a new 0.4 keeps 0.5 and restarts the time.
    intensity_ = std::max(intensity_ * (left_ / std::max(duration, 1e-3f)), intensity);
    left_ = duration;
    ++shakes_;
}

void CameraShake::onFrame() {
    if (left_ <= 0.0f) {
        offset_ = eng::Vec3{0.0f};
        return;
    }
    // Counted in real time, so slowed game time does not stretch the shake.
    left_ = std::max(0.0f, left_ - static_cast<float>(clock().realDelta()) /
                                       static_cast<float>(eng::kTicksPerSecond));
    const float amp = intensity_ * strength * (left_ / std::max(duration, 1e-3f));
    offset_ = {world().random().range(-amp, amp), world().random().range(-amp, amp), 0.0f};
    // The comfort switch calms the jolt; the same draws are made, so the run stays the same run.
    offset_ *= world().service<PlayerSettings>().shakeScale();
}

void CameraShake::ShakeMainCamera(eng::World& world, float intensity) {
    if (eng::Object* cam = world.findByTag("MainCamera")) {
        if (auto* s = cam->get<CameraShake>()) {
            s->Shake(intensity);
        }
    }
}
