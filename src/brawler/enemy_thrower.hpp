#pragma once

#include "brawler/enemy_behaviour.hpp"
#include "engine/prefab.hpp"
#include "engine/routine.hpp"

// A thrower keeps its distance (its kind's reach is far) and, lined up with the fighter in
// depth, winds up and throws a knife or a bottle along the street: a step in depth dodges it, a
// guard blocks it.
class ThrowerBehaviour final : public EnemyBehaviour {
public:
    float speed = 9.0f;
    // What is seen flying; the game gives it a look.
    eng::PrefabRef thrownLook;

    float waitsAway = 4.0f;

    void attack(EnemyAI& ai) override;
    float keepAway() const override { return waitsAway; }

private:
    eng::Routine throwRoutine(EnemyAI& ai);
};
