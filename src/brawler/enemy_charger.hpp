#pragma once

#include "brawler/enemy_behaviour.hpp"
#include "engine/routine.hpp"

// A dash along the street: how long it is telegraphed, how fast and how far it runs, what it
// deals, and how long a miss leaves the dasher dazed (0: it just recovers).
struct DashMove {
    double telegraph = 0.6;
    float speed = 9.0f;
    double longest = 1.0;
    std::int32_t damage = 4;
    double stun = 1.8;
};

// A charger stands off, lowers its head (the telegraph) and dashes along a line at the fighter:
// it knocks down what it meets, and stuns itself when it misses or runs into a wall.
class ChargerBehaviour final : public EnemyBehaviour {
public:
    DashMove move;

    void attack(EnemyAI& ai) override;

    // The dash itself, for whoever else charges (a boss).
    static eng::Routine dash(EnemyAI& ai, DashMove m);
};
