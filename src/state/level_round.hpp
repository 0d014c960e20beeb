#pragma once

#include <cstdint>

namespace eng {
class World;
}

// How the attempt at the level stands, one per run (a world service): the fighter (combat) ends
// the attempt by dying, the level's countdown stops once it is over, the HUD counts the kills and
// the platform offers no pause then. Kept here, below them all, so that none of them includes
// another for it, and in the world rather than in statics, so that two games in one process (the
// tests, a replay beside a recording) never share an attempt.
class LevelRound {
public:
    explicit LevelRound(eng::World&) {}

    // The attempt is over (won or lost by health): the countdown stops.
    bool over = false;
    // The street just won was the last of the game.
    bool gameComplete = false;
    // Enemies killed in this attempt; zeroed when a level starts.
    std::int32_t kills = 0;
    // The level being played (its number), 0 outside a street.
    std::int32_t level = 0;
};
