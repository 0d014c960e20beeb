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

    // The stars the level holds after its last clear (bits of state/level_result.hpp), for its
    // complete screen.
    int lastStars = 0;

    eng::Routine LevelComplete();
    static constexpr eng::RoutineOp<EnemyWaveSystem> kLevelComplete{"LevelComplete",
                                                                    &EnemyWaveSystem::LevelComplete};
    const eng::MethodTable* methods() const override;

protected:
    // The clear's unlock, cash, stars and record, in one write.
    void saveClear(std::int32_t secondsUsed);
    void onCreate() override;
    void onStart() override;
    void onFightArea(eng::BoxCollider* area) override;
    void onAllWavesComplete() override;
};
