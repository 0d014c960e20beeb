#pragma once

#include "brawler/enemy_behaviour.hpp"

// A shield carrier meets every blow from the front with its guard. A blow from behind lands as
// on anyone; a guard-breaking one (DamageObject::DefenceOverride: a throw, a thrown body landing
// on it, a dodge counter, the special) lands and leaves its guard down for a while.
class ShieldBehaviour final : public EnemyBehaviour {
public:
    double brokenFor = 2.0;

    double turnSeconds = 0.8;

    bool stops(EnemyAI& ai, const DamageObject& blow) override;
    double turnDelay() const override { return turnSeconds; }
    // Whether its guard is down after a guard-breaking blow.
    bool broken() const;
    void guardBroken() override;

private:
    double brokenUntil_ = -1.0;
};
