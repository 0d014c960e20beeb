#pragma once

#include "brawler/enemy_ai.hpp"
#include "engine/math.hpp"
#include "state/game_tables.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace content {

// The game's facts, one table each: levels, fighters, enemy kinds and the menu scenes. Adding a
// level or a fighter is one row here (with its analytics names); every count and build index
// the game uses comes from these rows.

// Which kinds make up a level's crowds, in tenths of each crowd (drawn by a fixed roll).
struct EnemyMix {
    bool boss = false; // a boss closes the last wave
    int bruisers = 0;
    int brawlers = 0;
};

// The look of a level's street: darker as the night goes on, its brick a shade of its own.
struct Street {
    float dusk = 1.0f;
    float brickRed = 0.55f;
};

struct LevelRow {
    LevelFacts facts; // time, enemies, cash and the analytics names the rules log
    EnemyMix mix;
    Street street;
    std::string startEvent;  // logged once the analytics check passes in the level
    std::string buttonEvent; // logged by the level's button on the level selection
};

struct FighterRow {
    FighterFacts facts; // name, announced stats, price, purchase key, analytics names
    float walk = 3.0f;
    float run = 6.0f;
    float speed = 1.0f; // attack speed multiplier
    eng::Vec4 color{1.0f};
};

struct EnemyKindRow {
    EnemyKind stats;
    bool kickKnocksDown = false;
    eng::Vec4 color{1.0f};
    float bulk = 1.0f;   // width and depth
    float height = 1.0f; // share of the standard height
};

// The three menus, in build order after the levels.
struct MenuSceneRow {
    std::string name;
    std::function<void(eng::World&)> build;
};

// Enemy kinds by index in the kinds table.
enum EnemyKindIndex { kThug = 0, kBrawler = 1, kBruiser = 2, kBoss = 3 };

struct Tables {
    std::vector<LevelRow> levels;
    std::vector<FighterRow> fighters;
    std::vector<EnemyKindRow> enemyKinds;
    std::vector<MenuSceneRow> menus;

    const LevelRow* level(int n) const;
    const FighterRow& fighter(int index) const;    // clamped to the table; a blank row if empty
    const EnemyKindRow& enemyKind(int kind) const; // likewise
    int menuIndex(const std::string& name) const;  // build index, or -1
    // What the layers below content read: the same rows, through state/game_tables.hpp.
    GameTables facts() const;
};

// The game's own tables, and a handle on them (they live for the whole process).
// Level n's row: its numbers, and its analytics names and street by the one rule for its place.
LevelRow levelRow(int n, std::int32_t time, std::int32_t enemies, std::int32_t cash, EnemyMix mix);

const Tables& gameTables();
std::shared_ptr<const Tables> gameTablesHandle();
// The tables of this world's run: those installed, else the game's own.
const Tables& tablesOf(const eng::World& world);
// Makes `tables` the run's tables, for content and, as facts, for the layers below.
void installTables(eng::World& world, std::shared_ptr<const Tables> tables);

} // namespace content
