#pragma once

namespace eng {
class World;
}

namespace content {

// Survival: one street, its crowd coming in waves around the fighter until the fighter is down
// for good; the HUD counts the wave, the score and the time, and the result screen says what the
// run scored, paid and where it placed.
void buildSurvival(eng::World& w);

} // namespace content
