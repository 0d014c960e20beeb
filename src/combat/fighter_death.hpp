#pragma once

#include "combat/fighter_role.hpp"
#include "engine/routine.hpp"

#include <string>

// The fighter's death by health, its time-out, and the revive, with the routines that lead to
// the revive offer and the game-over screen.
class FighterDeath final : public FighterRole {
public:
    void Death();
    void Deathbytime();
    void Revive();
    eng::Routine levelfailed();
    eng::Routine levelfailedbytime();

    const eng::MethodTable* methods() const override;

private:
    eng::Routine failRoutine(std::string screen, bool byTime);
};
