#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/time.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Label;
class Object;
class World;
} // namespace eng

// A survival run: endless waves around the fighter, each bigger and tougher, until the fighter is
// down for good (one revive offer a run). The weekly run's waves follow from the ISO week of the
// game's date, a free run's from a seed of its own; the result goes into its table of ten best
// with its pay and the player's record, in one write.
class SurvivalRun final : public eng::Component {
public:
    // One to come, as the wave's rules have it: the district's boss, or the crowd kind that the
    // roll picks from the wave's mix.
    struct Spawn {
        bool boss = false;
        int roll = 0;
        int index = 0;
        int district = 1;
        int mix = 1; // the level whose crowd mix and toughness it has
    };
    // Makes the enemy, as tough as its district's streets: content's, which knows the kinds.
    std::function<eng::Object&(eng::World&, const Spawn&, eng::Vec3 at)> spawn;
    // A district's name for the HUD and the track its streets play: content's, which knows the
    // districts (the run knows them by number only).
    std::function<std::string(int district)> districtName;
    std::function<std::string(int district)> districtTrack;
    // Where the crowd may stand: the street's ends on x.
    float streetStart = 6.0f;
    float streetEnd = -30.0f;
    float pauseBetweenWaves = 2.0f;

    eng::Ref<eng::Label> waveLabel;
    eng::Ref<eng::Label> scoreLabel;
    eng::Ref<eng::Label> timeLabel;
    eng::Ref<eng::Label> leftLabel;
    eng::Ref<eng::Label> districtLabel;
    // The result screen.
    eng::Ref<eng::Label> resultTitle;
    eng::Ref<eng::Label> resultScore;
    eng::Ref<eng::Label> resultWave;
    eng::Ref<eng::Label> resultSeed;
    eng::Ref<eng::Label> resultPaid;
    eng::Ref<eng::Label> resultPlace;

    bool weekly() const { return weekly_; }
    std::int32_t seed() const { return seed_; }
    int wave() const { return wave_; }
    // The district the current wave is fought in, from 1: the street wears its look.
    int district() const { return district_; }
    std::int32_t score() const;
    std::int32_t seconds() const { return static_cast<std::int32_t>(playedTicks_ / eng::kTicksPerSecond); }
    bool over() const { return saved_; }
    // The enemies of the current wave not yet beaten.
    int left() const;
    const std::vector<eng::ObjectRef>& crowd() const { return crowd_; }

    eng::Routine nextWave();
    static constexpr eng::RoutineOp<SurvivalRun> kNextWave{"survivalnextwave", &SurvivalRun::nextWave};
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onFrame() override;

private:
    void startWave(int number);
    void finish();
    void showLabels();
    void playDistrictsTrack();

    bool weekly_ = true;
    std::int32_t seed_ = 0;
    int wave_ = 0;
    int district_ = 1;
    int wavesCleared_ = 0;
    std::vector<int> bosses_; // beaten, by where (keys::bossBeaten)
    bool waiting_ = false;    // between waves
    bool saved_ = false;
    int offers_ = 0; // revive offers so far
    bool panelWasUp_ = false;
    eng::Ticks playedTicks_ = 0;
    std::vector<eng::ObjectRef> crowd_;
    eng::ObjectRef boss_;
};
