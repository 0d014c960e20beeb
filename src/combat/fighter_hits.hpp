#pragma once

#include "combat/fighter_role.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "state/records.hpp"

namespace eng {
class Object;
}

// The blows the fighter takes: recoil, the guard's block, the series that knocks down, and the
// knockdown itself.
class FighterHits final : public FighterRole {
public:
    void Hit(DamageObjectPtr d);
    void Defend(const DamageObjectPtr& d);
    bool isFacingTarget(const eng::Object* g) const;
    void UpdateHitCounter();
    eng::Routine KnockDownSequence(eng::ObjectRef inflictor);
};
