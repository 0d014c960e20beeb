#pragma once

#include "brawler/enemy_ai.hpp"
#include "engine/body.hpp"
#include "engine/math.hpp"
#include "state/game_tables.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Object;
class World;
} // namespace eng

namespace content {

// The game's facts, one table each: levels, fighters, enemy kinds and the menu scenes. Adding a
// level or a fighter is one row here (with its analytics names); every count and build index
// the game uses comes from these rows.

// The look of a level's street: darker as the night goes on, its brick a shade of its own.
struct Street {
    float dusk = 1.0f;
    float brickRed = 0.55f;
};

// How the level's camera frames the fight: how far behind the fighter and how high above it it
// stands, its tilt (the follow rule's view angle), the picture's vertical field of view, and how
// much farther back it may ease when the crowd spreads. Near enough that the fighter stands a
// third of a wide picture's height, and still over a quarter when eased all the way out.
struct Framing {
    float distance = 7.0f;
    float height = 2.3f;
    float tilt = -17.0f;
    float fov = 40.0f;
    float spreadOut = 1.8f;
};

struct LevelRow {
    LevelFacts facts; // time, enemies, cash and the analytics names the rules log
    Street street;
    std::string startEvent;  // logged once the analytics check passes in the level
    std::string buttonEvent; // logged by the level's button on the level selection
    Framing camera{};
};

struct FighterRow {
    FighterFacts facts; // name, announced stats, price, purchase key, analytics names
    float walk = 3.0f;
    float run = 6.0f;
    float speed = 1.0f; // attack speed multiplier
    eng::Vec4 color{1.0f};
    eng::BodyLook look; // build, palette, hair and gear, stance
};

// From level `from` on (until a later step of the same kind), `tenths` of every ten enemies of a
// level are of the kind.
struct KindShare {
    int from = 1;
    int tenths = 0;
};

// One kind of enemy, all of it: its numbers and rules, its look, how it fights and where it comes.
struct EnemyKindRow {
    EnemyKind stats; // name, numbers, rules (light, grabbable, front guard, armour), wind-up
    bool kickKnocksDown = false;
    eng::Vec4 color{1.0f};
    float bulk = 1.0f;   // width and depth of its collision box
    float height = 1.0f; // share of the standard height
    eng::BodyLook look;  // as drawn in the first streets (later ones add gear)
    // Adds the kind's behaviour component to a new enemy (the plain one when none).
    void (*behaviour)(eng::Object&) = nullptr;
    // Its share of the crowds, by level; a crowd kind with none fills what the others leave.
    std::vector<KindShare> shares;
    // A boss: the level whose last wave it leads (0: a crowd kind), and the kind it calls in.
    int bossOf = 0;
    std::string helper;
};

// The three menus, in build order after the levels.
struct MenuSceneRow {
    std::string name;
    std::function<void(eng::World&)> build;
};

struct Tables {
    std::vector<LevelRow> levels;
    std::vector<FighterRow> fighters;
    std::vector<EnemyKindRow> enemyKinds;
    std::vector<MenuSceneRow> menus;
    // The modes' scenes, in build order after the menus: "Survival", "Training".
    std::vector<MenuSceneRow> modes;
    std::vector<DifficultyFacts> difficulties; // by the store's value: Normal, Easy, Hard
    SurvivalFacts survival;

    const LevelRow* level(int n) const;
    const FighterRow& fighter(int index) const;    // clamped to the table; a blank row if empty
    const EnemyKindRow& enemyKind(int kind) const; // likewise
    // The kind of that name, or -1.
    int enemyKindIndex(const std::string& name) const;
    // The boss of level n (its index in the kinds), or -1.
    int bossOf(int level) const;
    // The kind of the j-th enemy of level n's crowds, counted across its waves: of every ten in a
    // row, as many of each kind as its share in tenths says.
    int crowdKind(int level, int j) const;
    int menuIndex(const std::string& name) const; // build index, or -1 (menus and modes)
    // What the layers below content read: the same rows, through state/game_tables.hpp.
    GameTables facts() const;
};

// The game's fighters, one row a fighter (content/fighters.cpp).
std::vector<FighterRow> fighterRows();
// The game's enemy kinds, one row a kind (content/enemy_kinds.cpp).
std::vector<EnemyKindRow> enemyKindRows();

// The game's own tables, and a handle on them (they live for the whole process).
// Level n's row: its numbers, and its analytics names and street by the one rule for its place.
LevelRow levelRow(int n, std::int32_t time, std::int32_t enemies, std::int32_t cash);

const Tables& gameTables();
std::shared_ptr<const Tables> gameTablesHandle();
// The tables of this world's run: those installed, else the game's own.
const Tables& tablesOf(const eng::World& world);
// Makes `tables` the run's tables, for content and, as facts, for the layers below.
void installTables(eng::World& world, std::shared_ptr<const Tables> tables);

} // namespace content
