/*
 * Offers slow motion either on a component at hand or, through the static methods, to callers that
 * have only the world.
 */
#pragma once

#include "engine/component.hpp"
#include "engine/routine.hpp"

namespace eng {
class World;
}

// Slows game time for a number of real seconds.
class SlowMotionEffect final : public eng::Component {
public:
    // Read when an effect starts: at 0.25, one real second passes as a quarter second of game
    // time.
    float slowScale = 0.25f;

    void StartSlowMotionEffect(float realSeconds);
    static bool startOnMainCamera(eng::World& world, float realSeconds);
    static SlowMotionEffect* onMainCamera(eng::World& world);

private:
    eng::Routine slow(float realSeconds);
    static constexpr std::string_view kSlow = "slow";
};
