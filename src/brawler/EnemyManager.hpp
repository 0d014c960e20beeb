#pragma once

#include "engine/ref.hpp"

#include <vector>

namespace eng {
class World;
}
class EnemyAI;

// The roster of the run: the active enemies in the order they became active, the switches that
// hold for every enemy, and the attack tokens that keep the crowd from striking all at once.
class EnemyManager {
public:
    explicit EnemyManager(eng::World&) {}

    std::vector<EnemyAI*> activeEnemies() const;
    void add(EnemyAI* e);
    void remove(EnemyAI* e);

    // A new attempt: AI on, the player alive, no tokens out.
    void reset();
    void DisableAllEnemyAI();
    void EnableAllEnemyAI();
    void PlayerHasDied();
    void PlayerIsActive();
    bool aiEnabled() const { return aiEnabled_; }
    // Held still from outside the game (a test, a tool) until released, across levels too.
    void setHeld(bool held) { held_ = held; }
    bool held() const { return held_; }
    bool playerDead() const { return playerDead_; }

    int maxAttackers = 2;
    bool takeToken(EnemyAI* e);
    void giveBackToken(EnemyAI* e);
    int tokensOut() const;

private:
    std::vector<eng::Ref<EnemyAI>> enemies_;
    std::vector<eng::Ref<EnemyAI>> attackers_;
    bool aiEnabled_ = true;
    bool held_ = false;
    bool playerDead_ = false;
};
