#pragma once

#include "combat/fighter_role.hpp"
#include "engine/routine.hpp"
#include "state/records.hpp"

#include <string>

// The fighter's attacks and combos: the input rules that turn a punch or kick into an attack,
// starting an attack, the search for a lying enemy, the attack in the air and the hit check.
class FighterAttacks final : public FighterRole {
public:
    void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);
    void doAttack(const DamageObjectPtr& damageObject, UNITSTATE state, const std::string& inputAction);
    bool NearbyEnemyDown() const;
    eng::Routine JumpKickInProgress();
    void CheckForHit();

    const eng::MethodTable* methods() const override;

private:
    // One button event as the attack rules read it.
    struct Press {
        UNITSTATE state;
        bool press;
        bool punch;
        bool kick;
        bool grounded;
    };
    bool situationalAttack(const Press& in);
    void comboAttack(const Press& in);
};
