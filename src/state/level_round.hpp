#pragma once

// How the attempt at the level stands, shared across layers: the fighter (combat) ends the
// attempt by dying, the level's countdown stops once it is over, and the platform offers no
// pause then. Kept here, below them all, so that none of them includes another for it.
struct LevelRound {
    // The attempt is over (won or lost by health): the countdown stops.
    static inline bool levelcom = false;
};
