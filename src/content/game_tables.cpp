#include "content/game_tables.hpp"

#include "content/menu_scenes.hpp"
#include "content/mode_tables.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace content {

namespace {

// A street as dark as the hour of level n and with its brick's own shade.
constexpr Street street(int n) {
    // The first value falls steadily, from 0.975 at level 1 to 0.5 at level 20. The second repeats
    // every four levels: level 3 gives 0.61, and level 4 starts again at 0.55.
    return {1.0f - 0.025f * static_cast<float>(n), 0.55f + 0.02f * static_cast<float>(n % 4)};
}

// A level's analytics names follow one numbering from its place n in the table: its button
// 00310 + n, its street 00340 + n, and from 00410 + 10 (n - 1) its completion (+2), double reward
// (+3) and failures by health (+5) and by time (+6). A new level is one line below.
std::string levelEvent(int number, int level, std::string_view what) {
    char code[16];
    std::snprintf(code, sizeof code, "%05d", number);
    return std::string(code) + "_Level" + std::to_string(level) + "_" + std::string(what);
}

// Levels, a line each in order: time, enemies, cash. Which kinds come in a level, and its boss,
// the kinds' rows say.
struct LevelLine {
    std::int32_t time;
    std::int32_t enemies;
    std::int32_t cash;
};
// clang-format off
const LevelLine kLevelLines[] = {
    {130, 6, 100},
    {180, 7, 100},
    {200, 9, 100},
    {350, 14, 100},
    {350, 20, 120},
    {380, 22, 120},
    {400, 25, 120},
    {400, 28, 120},
    {400, 28, 120},
    {420, 30, 200},
    {420, 30, 200},
    {420, 32, 200},
    {420, 36, 200},
    {420, 36, 200},
    {450, 37, 300},
    {450, 38, 300},
    {480, 39, 300},
    {480, 40, 300},
    {500, 44, 300},
    {500, 45, 300},
};
// clang-format on

std::vector<LevelRow> levelRows() {
    std::vector<LevelRow> rows;
    for (const LevelLine& l : kLevelLines) {
        rows.push_back(levelRow(static_cast<int>(rows.size()) + 1, l.time, l.enemies, l.cash));
    }
    return rows;
}

const std::vector<LevelRow> kLevels = levelRows();

Tables makeGameTables() {
    Tables t;
    t.levels = kLevels;
    t.fighters = fighterRows();
    t.enemyKinds = enemyKindRows();
    t.menus = {
        {std::string(scenes::MainMenu), buildMainMenu},
        {std::string(scenes::CharacterSelection), buildCharacterSelection},
        {std::string(scenes::LevelSelection), buildLevelSelection},
    };
    addModeTables(t);
    return t;
}

// The world's tables, shared by the world and the scene builders that captured them.
struct InstalledTables {
    // Sharing ownership keeps the rows alive while the world or a scene builder still uses them,
    // whichever goes last.
    std::shared_ptr<const Tables> tables;
};

} // namespace

LevelRow levelRow(int n, std::int32_t time, std::int32_t enemies, std::int32_t cash) {
    const int base = 410 + 10 * (n - 1);
    return {{time, enemies, cash, levelEvent(base + 2, n, "completed"),
             levelEvent(base + 3, n, "double_reward"), levelEvent(base + 5, n, "failed_health"),
             levelEvent(base + 6, n, "failed_time")},
            street(n),
            levelEvent(340 + n, n, "street"),
            levelEvent(310 + n, n, "button")};
}

// Levels count from 1 and the vector from 0, so level 20 is levels[19]. Any other number, such as
// 0 or 21, gives null, which callers must check. The pointer is into the vector and lasts only as
// long as these tables do.
const LevelRow* Tables::level(int n) const {
    return n >= 1 && n <= static_cast<int>(levels.size()) ? &levels[static_cast<std::size_t>(n - 1)]
                                                          : nullptr;
}

// Unlike level, this always returns a row: an index outside the table is moved to the nearest end,
// so with five fighters -1 gives the first and 9 the last. With no fighters at all it gives a
// blank row that lives as long as the program.
const FighterRow& Tables::fighter(int index) const {
    static const FighterRow blank;
    if (fighters.empty()) {
        return blank;
    }
    const int last = static_cast<int>(fighters.size()) - 1;
    return fighters[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// Follows the same rule as fighter: with four kinds, 7 gives the boss, so a kind that is too high
// turns into the strongest enemy rather than an error.
const EnemyKindRow& Tables::enemyKind(int kind) const {
    static const EnemyKindRow blank;
    if (enemyKinds.empty()) {
        return blank;
    }
    const int last = static_cast<int>(enemyKinds.size()) - 1;
    return enemyKinds[static_cast<std::size_t>(std::clamp(kind, 0, last))];
}

int Tables::enemyKindIndex(const std::string& name) const {
    for (std::size_t i = 0; i < enemyKinds.size(); ++i) {
        if (enemyKinds[i].stats.name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Tables::bossOf(int level) const {
    for (std::size_t i = 0; i < enemyKinds.size(); ++i) {
        if (enemyKinds[i].bossOf != 0 && enemyKinds[i].bossOf == level) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Tables::crowdKind(int level, int j) const {
    // The kind's share that holds in this level: its last step at or before it.
    const auto share = [level](const EnemyKindRow& k) {
        int tenths = 0;
        for (const KindShare& s : k.shares) {
            if (s.from <= level) {
                tenths = s.tenths;
            }
        }
        return tenths;
    };
    // Three places on for each enemy, round ten: any ten in a row take each place once, in an order
    // that differs from level to level.
    const int roll = static_cast<int>(
        (static_cast<long long>(level) * 7 + static_cast<long long>(std::max(j, 0)) * 3) % 10);
    int filler = -1;
    int below = 0;
    for (std::size_t k = 0; k < enemyKinds.size(); ++k) {
        const EnemyKindRow& row = enemyKinds[k];
        if (row.bossOf != 0) {
            continue;
        }
        if (row.shares.empty()) {
            filler = filler < 0 ? static_cast<int>(k) : filler;
            continue;
        }
        below += share(row);
        if (roll < below) {
            return static_cast<int>(k);
        }
    }
    return std::max(filler, 0);
}

int Tables::menuIndex(const std::string& name) const {
    for (std::size_t i = 0; i < menus.size(); ++i) {
        if (menus[i].name == name) {
            return 1 + static_cast<int>(levels.size()) + static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].name == name) {
            return 1 + static_cast<int>(levels.size() + menus.size() + i);
        }
    }
    return -1;
}

GameTables Tables::facts() const {
    GameTables g;
    for (const LevelRow& l : levels) {
        g.levels.push_back(l.facts);
        g.levels.back().boss = bossOf(static_cast<int>(g.levels.size())) >= 0;
    }
    g.difficulties = difficulties;
    g.survival = survival;
    for (const FighterRow& f : fighters) {
        g.fighters.push_back(f.facts);
    }
    g.scenes.splash = 0;
    g.scenes.firstLevel = 1;
    g.scenes.mainMenu = menuIndex(std::string(scenes::MainMenu));
    g.scenes.characterSelection = menuIndex(std::string(scenes::CharacterSelection));
    g.scenes.levelSelection = menuIndex(std::string(scenes::LevelSelection));
    g.scenes.survival = menuIndex(std::string(scenes::Survival));
    g.scenes.training = menuIndex(std::string(scenes::Training));
    return g;
}

// Built once, on the first call, and shared from then on, so the reference stays valid for the
// rest of the program.
const Tables& gameTables() {
    static const Tables t = makeGameTables();
    return t;
}

std::shared_ptr<const Tables> gameTablesHandle() {
    // The tables are a static object and must not be deleted, so the handle carries a deleter that
    // does nothing. It can then go wherever shared tables are expected.
    return {&gameTables(), [](const Tables*) {}};
}

const Tables& tablesOf(const eng::World& world) {
    const InstalledTables* t = world.find<InstalledTables>();
    // Falls back to the built-in tables both when nothing was installed and when the installed
    // handle is empty. The reference is only borrowed: for installed tables it needs somebody to
    // keep holding the handle.
    return t && t->tables ? *t->tables : gameTables();
}

void installTables(eng::World& world, std::shared_ptr<const Tables> tables) {
    // The handle must not be null, as it is read here. This has to come before the next line,
    // which moves the handle away and leaves it empty. Installing both forms together keeps the
    // world's facts and its scene rows in step.
    installGameTables(world, tables->facts());
    world.provide(std::make_shared<InstalledTables>(InstalledTables{std::move(tables)}));
}

} // namespace content
