#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class World;
}

// The facts that the game's rules read, as one record per run: a row a level, a row a fighter
// and the build indices of the scenes. Content owns the tables (content/game_tables.cpp) and
// installs this record in the world at start-up; the layers below content (level, frontend,
// services, combat) read it here, since they may not include content.

struct LevelFacts {
    std::int32_t time = 0;    // seconds on the countdown
    std::int32_t enemies = 0; // in all its waves together
    std::int32_t cash = 0;    // paid on completion
    // Analytics events of the level.
    std::string completed;
    std::string doubleReward;
    std::string failedHealth;
    std::string failedTime;
    bool boss = false; // a boss closes its last wave
    // The third star: a clear within starTime seconds, or with a combo of starCombo blows.
    std::int32_t starTime = 0;
    std::int32_t starCombo = 0;
};

struct FighterFacts {
    std::string name;
    // As the selection screen announces them.
    std::int32_t health = 0;
    std::int32_t damage = 0;
    std::string priceLabel;
    std::int32_t price = 0;
    std::string purchaseKey; // the store key that marks it bought; empty: owned from the start
    // Analytics events; empty where the fighter has none.
    std::string selected;
    std::string purchaseClick;
    std::string purchaseSuccess;
};

// What a difficulty changes, against the tables' own numbers (Normal: 100 %, +0, 2 tokens, 100 %).
struct DifficultyFacts {
    std::string name;
    std::int32_t damagePercent = 100; // of every enemy blow
    float aggression = 0.0f;          // added to every kind's (0..1)
    std::int32_t tokens = 2;          // enemies that may strike at once
    std::int32_t clockPercent = 100;  // of each level's time
};

// Survival's rules: how the waves grow, what a run scores and what it pays.
struct SurvivalFacts {
    std::int32_t firstWave = 3;        // enemies in wave 1
    std::int32_t growEvery = 2;        // one more enemy every this many waves
    std::int32_t mostAtOnce = 12;      // no wave larger
    std::int32_t bossEvery = 5;        // a boss closes every this many waves
    std::int32_t wavesPerDistrict = 5; // then the run moves on to the next district's streets
    std::int32_t districts = 0;        // how many it goes through in turn (0: one a level)
    std::int32_t scorePerKill = 100;
    std::int32_t scorePerWave = 250;
    std::int32_t scorePerSecond = 2;
    std::int32_t scorePerCombo = 50; // for each blow of the best combo
    std::int32_t cashPerKill = 6;
    std::int32_t cashPerWave = 10;
    // The most a run pays a minute: what the best-paying street pays a minute as the bot plays it.
    std::int32_t cashCapPerMinute = 0;
};

// Build indices: the splash, then the levels in order from firstLevel, then the menus.
struct SceneIndices {
    int splash = 0;
    int firstLevel = 1;
    int mainMenu = -1;
    int characterSelection = -1;
    int levelSelection = -1;
    int survival = -1;
    int training = -1;
};

struct GameTables {
    std::vector<LevelFacts> levels; // level n (from 1) at n - 1
    std::vector<FighterFacts> fighters;
    SceneIndices scenes;
    std::vector<DifficultyFacts> difficulties; // by the store's value: Normal, Easy, Hard
    SurvivalFacts survival;

    int levelCount() const { return static_cast<int>(levels.size()); }
    int fighterCount() const { return static_cast<int>(fighters.size()); }
    bool isLevel(int n) const { return n >= 1 && n <= levelCount(); }
    bool isFighter(int index) const { return index >= 0 && index < fighterCount(); }
    // Level n, or a blank row (no time, no enemies, no events) for a number that is no level.
    const LevelFacts& level(int n) const;
    // The difficulty the store's value names; Normal (or a blank row) for any other value.
    const DifficultyFacts& difficulty(int stored) const;
    // Fighter `index`, or a blank row.
    const FighterFacts& fighter(int index) const;
    // The level number that build index `buildIndex` plays, or 0 when it is no level scene.
    int levelAt(int buildIndex) const;
    // The three menus: main menu, character selection, level selection.
    bool isMenuScene(int buildIndex) const;
    // Every analytics event the rows name, in table order (levels after fighters).
    std::vector<std::string> eventNames() const;
};

// The run's tables: the record content installed, or an empty one (no levels, no fighters,
// no menus) in a world that has none.
const GameTables& gameTables(const eng::World& world);
void installGameTables(eng::World& world, GameTables tables);
