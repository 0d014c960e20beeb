#pragma once

#include "brawler/enemy_behaviour.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

#include <cstdint>

// A grappler spreads its arms (the wind-up), takes hold of a fighter in reach and squeezes: a
// blow of health every little while until the player breaks free by pressing buttons, which
// leaves it reeling. It lets go by itself after a while, and when it is struck or dies.
class GrapplerBehaviour final : public EnemyBehaviour {
public:
    int pressesToBreak = 7;
    double squeezeEvery = 0.6;
    double holdLongest = 4.0;

    void attack(EnemyAI& ai) override;
    void interrupted(EnemyAI& ai) override;
    // Whether it holds the fighter now.
    bool holding() const { return bool(held_); }

protected:
    void onDisable() override;

private:
    eng::Routine grab(EnemyAI& ai);
    void letGo();
    eng::ObjectRef held_;
    std::uint64_t listening_ = 0;
    int presses_ = 0;
};
