#pragma once

#include "brawler/wave_mechanics.hpp"
#include "engine/routine.hpp"
#include "state/level_round.hpp"

#include <cstdint>
#include <string>

// The game's wave system: its own set-up and start, and the level-complete step that the wave
// mechanics run once after the last wave.
class EnemyWaveSystem final : public WaveMechanics {
public:
    bool activateSlowMotionOnLastHit = false;
    float effectDuration = 1.5f;
    // Go straight on to another scene instead of showing the level-complete screen.
    bool loadNewLevel = false;
    std::string levelName;

    // The cash a completion of this level pays.

    eng::Routine LevelComplete();
    static constexpr eng::RoutineOp<EnemyWaveSystem> kLevelComplete{"LevelComplete",
                                                                    &EnemyWaveSystem::LevelComplete};
    const eng::MethodTable* methods() const override;

protected:
    void onCreate() override;
    void onStart() override;
    void onFightArea(eng::BoxCollider* area) override;
    void onAllWavesComplete() override;
};
