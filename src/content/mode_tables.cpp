#include "content/mode_tables.hpp"

#include "content/districts.hpp"
#include "content/game_tables.hpp"
#include "content/survival_scene.hpp"
#include "content/training_scene.hpp"
#include "state/keys.hpp"

#include <algorithm>

namespace content {

namespace {

// Difficulties, by the store's value: name, enemy damage (%), aggression added, attack tokens, clock
// (%). Normal is the tables' own numbers; Easy gives softer, calmer crowds and more time, Hard the
// reverse. Cash and unlocks are the same at every difficulty.
const std::vector<DifficultyFacts> kDifficulties = {
    {"Normal", 100, 0.0f, 2, 100},
    {"Easy", 70, -0.15f, 1, 130},
    {"Hard", 135, 0.15f, 3, 80},
};

// The third star of each level, in level order: a clear within this many seconds, or a combo of
// this many blows. The times are half again what the bot takes with fighter 4 (seed 1, the fight's
// holds, throws and special in play), rounded up to ten seconds, and at most two thirds of the
// level's clock (rounded down to ten): levels 9, 13, 16, 19 and 20 are where the bot itself misses
// the time. The combos rise by two a district from six; the bot's own best chains there run from 5
// to 21, 10 in the middle.
struct StarRule {
    int seconds;
    int combo;
};
// clang-format off
const StarRule kStarRules[] = {
    {20, 6},  {30, 6},  {40, 6},  {90, 6},  {80, 8},
    {90, 8},  {110, 8}, {170, 8}, {260, 10}, {190, 10},
    {230, 10}, {270, 10}, {280, 12}, {250, 12}, {290, 12},
    {300, 12}, {300, 14}, {300, 14}, {330, 14}, {330, 14},
};
// clang-format on

// Survival: waves from three enemies, one more every two waves up to twelve, a boss every fifth,
// five waves to a district. It scores kills, waves, time and the best combo, and pays by kills and
// waves, never more a minute than the best-paying street pays a minute as the bot plays it:
// street 1, won by the bot with fighter 4 (seed 1) in 8 s for its 100 cash, 750 a minute (the
// next best, streets 2 and 3, 461 and 428; the last streets about 100 to 170).
SurvivalFacts survivalRules() {
    SurvivalFacts s;
    s.firstWave = 3;
    s.growEvery = 2;
    s.mostAtOnce = 12;
    s.bossEvery = 5;
    s.wavesPerDistrict = 5;
    s.districts = districtCount();
    s.scorePerKill = 100;
    s.scorePerWave = 250;
    s.scorePerSecond = 2;
    s.scorePerCombo = 50;
    s.cashPerKill = 6;
    s.cashPerWave = 10;
    s.cashCapPerMinute = 750;
    return s;
}

} // namespace

void addModeTables(Tables& t) {
    t.difficulties = kDifficulties;
    t.survival = survivalRules();
    const std::size_t rules = std::size(kStarRules);
    for (std::size_t i = 0; i < t.levels.size() && i < rules; ++i) {
        t.levels[i].facts.starTime = kStarRules[i].seconds;
        t.levels[i].facts.starCombo = kStarRules[i].combo;
    }
    t.modes = {
        {std::string(scenes::Survival), buildSurvival},
        {std::string(scenes::Training), buildTraining},
    };
}

} // namespace content
