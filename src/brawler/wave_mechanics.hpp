#pragma once

#include "engine/component.hpp"
#include "engine/physics.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"

#include <vector>

// One wave: its enemies (inactive until it starts) and the box they and the fighter fight in.
struct EnemyWave {
    eng::Ref<eng::BoxCollider> AreaCollider;
    std::vector<eng::ObjectRef> EnemyList;
    bool started = false;
};

// The mechanics of waves: a wave starts when the fighter reaches its area (the first when the
// game says so), an enemy destroyed leaves its wave, a cleared wave gives way to the next, and
// after the last one the level-complete step runs once. The game's wave system builds on it.
class WaveMechanics : public eng::Component {
public:
    std::vector<EnemyWave> EnemyWaves;
    int currentWave = 0;

    void DeactivateAllEnemies();
    // Makes wave `i` the current one, its area the fight area, and starts it.
    void setCurrentWave(int i);
    void StartWave(int i);
    bool waveStarted(int i) const;
    bool allWavesComplete() const { return complete_; }
    int enemiesLeftInWave() const;
    // One more enemy for the wave being fought (a boss's helper): the wave is not cleared while it
    // stands.
    void addToCurrentWave(eng::ObjectRef enemy);

protected:
    void onFrame() override;
    // The area of the current wave changed.
    virtual void onFightArea(eng::BoxCollider* /*area*/) {}
    // Every wave is cleared; called once.
    virtual void onAllWavesComplete() = 0;

private:
    bool fighterInArea(const EnemyWave& w) const;
    mutable eng::KeptFind fighter_;
    void advance();
    bool complete_ = false;
};
