#include "content/mode_tables.hpp"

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
// this many blows. The times are twice what the bot takes with fighter 4 (seed 1), rounded up to
// ten seconds.
struct StarRule {
    int seconds;
    int combo;
};
// clang-format off
const StarRule kStarRules[] = {
    {20, 4},  {30, 4},  {30, 4},  {60, 5},  {100, 5},
    {100, 5}, {110, 5}, {150, 6}, {180, 6}, {200, 6},
    {140, 6}, {170, 6}, {250, 7}, {220, 7}, {210, 7},
    {260, 7}, {260, 7}, {200, 8}, {260, 8}, {350, 8},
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
