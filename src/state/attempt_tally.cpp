/*
 * Looks the tally up as a service of the given world.
 */
#include "state/attempt_tally.hpp"

#include "engine/world.hpp"

AttemptTally& AttemptTally::of(eng::World& world) {
    return world.service<AttemptTally>();
}
