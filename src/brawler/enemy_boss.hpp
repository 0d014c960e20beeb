#pragma once

#include "brawler/enemy_behaviour.hpp"
#include "engine/routine.hpp"

#include <functional>

namespace eng {
class World;
}

// A boss: it makes an entrance (it stands while the street frames it and its name is shown),
// fights in two phases (from half its health faster and with a stomp it did not use before),
// telegraphs its signature blows (a haymaker with a glint, a rush along the street, the stomp
// with a glint of its own that no guard stops), and calls in help at most once a phase. Its
// kind's rules give it super armour and keep the fighter's hands off it.
class BossBehaviour final : public EnemyBehaviour {
public:
    // Makes one helper at a place (the game's kinds); the boss marks it a helper and adds it to
    // the wave it leads.
    std::function<eng::Object*(eng::World&, eng::Vec3)> callHelper;
    int helpersACall = 2;
    double entranceSeconds = 2.0;
    // From this share of its health down it calls its first-phase help.
    float firstCallAt = 0.75f;

    int phase() const { return phase_; }
    bool entering() const { return entering_; }
    // When the entrance began (game seconds), or a negative number before it.
    double enteredAt() const { return enteredAt_; }
    int helpersCalled() const { return called_; }

    bool act(EnemyAI& ai, const EnemyView& view) override;
    void attack(EnemyAI& ai) override;

private:
    bool entrance(EnemyAI& ai, const EnemyView& view);
    void nextPhase(EnemyAI& ai);
    void callForHelp(EnemyAI& ai, const EnemyView& view);
    eng::Routine stomp(EnemyAI& ai);
    int phase_ = 1;
    bool entering_ = false;
    double enteredAt_ = -1.0;
    bool calledIn_[2] = {false, false};
    int called_ = 0;
    double rushAgainAt_ = 0.0;
};
