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

// Build indices: the splash, then the levels in order from firstLevel, then the menus.
struct SceneIndices {
    int splash = 0;
    int firstLevel = 1;
    int mainMenu = -1;
    int characterSelection = -1;
    int levelSelection = -1;
};

struct GameTables {
    std::vector<LevelFacts> levels; // level n (from 1) at n - 1
    std::vector<FighterFacts> fighters;
    SceneIndices scenes;

    int levelCount() const { return static_cast<int>(levels.size()); }
    int fighterCount() const { return static_cast<int>(fighters.size()); }
    bool isLevel(int n) const { return n >= 1 && n <= levelCount(); }
    bool isFighter(int index) const { return index >= 0 && index < fighterCount(); }
    // Level n, or a blank row (no time, no enemies, no events) for a number that is no level.
    const LevelFacts& level(int n) const;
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
