/*
 * Lowers the world's time scale, waits in real time and then returns it to 1. The static helpers
 * reach the effect through the object tagged MainCamera.
 */
#include "brawler/slow_motion_effect.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <cmath>

void SlowMotionEffect::StartSlowMotionEffect(float realSeconds) {
    // Without this, an earlier routine would wake during the new one's wait and end the slow
    // motion early.
    stopRoutine(kSlow);
    startRoutine(std::string(kSlow), slow(realSeconds));
}

eng::Routine SlowMotionEffect::slow(float realSeconds) {
    // Copied so that changing slowScale during the wait does not upset the comparison below.
    const float scale = slowScale;
    world().setTimeScale(scale);
    co_await eng::waitRealSeconds(realSeconds);
    // Only undo what this effect did: a pause that set the scale to 0 meanwhile stands.
    if (std::fabs(world().timeScale() - scale) < 1e-6f) {
        world().setTimeScale(1.0f);
    }
}

SlowMotionEffect* SlowMotionEffect::onMainCamera(eng::World& world) {
    eng::Object* cam = world.findByTag("MainCamera");
    return cam ? cam->get<SlowMotionEffect>() : nullptr;
}

bool SlowMotionEffect::startOnMainCamera(eng::World& world, float realSeconds) {
    if (SlowMotionEffect* s = onMainCamera(world)) {
        s->StartSlowMotionEffect(realSeconds);
        return true;
    }
    return false;
}
