#pragma once

#include "combat/fighter_role.hpp"
#include "engine/routine.hpp"
#include "state/records.hpp"

#include <cstdint>
#include <string>

// The fighter's special and dodge: the spinning blow paid with health that turns recoverable,
// the step in depth with its moment untouchable, and the counter a blow right after it makes.
class FighterMoves final : public FighterRole {
public:
    // Special or Dodge pressed: whether the press was one of theirs.
    bool OnInputEvent(const std::string& action, BUTTONSTATE buttonState);
    bool Special();
    bool Dodge();
    bool untouchable() const;
    std::int32_t specialCost() const;
    // The record a blow starting now strikes with: after a dodge, once, a stronger copy.
    DamageObjectPtr counterOf(const DamageObjectPtr& d, UNITSTATE st);

private:
    eng::Routine dodgeStep(float dz);
    // Which way in depth a dodge without Up or Down goes: away from the nearest enemy's line.
    float dodgeWay() const;

    double untouchableUntil_ = -1.0;
    double lastDodgeAt_ = -1e9;
    double counterUntil_ = -1.0;
};
