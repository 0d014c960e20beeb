#include "content/game_tables.hpp"

#include "content/menu_scenes.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>

namespace content {

namespace {

// A street as dark as the hour of level n and with its brick's own shade.
constexpr Street street(int n) {
    return {1.0f - 0.025f * static_cast<float>(n), 0.55f + 0.02f * static_cast<float>(n % 4)};
}

// The tables, as rows. Levels: time, enemies, cash, events {completed, double reward, failed by
// health, by time}; street; start and button events. Which kinds come in a level, and its boss,
// the kinds' rows say.
const std::vector<LevelRow> kLevels = {
    {{130, 6, 100, "00412_Level1_completed", "00413_Level1_double_reward", "00415_Level1_failed_health",
      "00416_Level1_failed_time"},
     street(1),
     "00341_Level1_street",
     "00311_Level1_button"},
    {{180, 7, 100, "00422_Level2_completed", "00423_Level2_double_reward", "00425_Level2_failed_health",
      "00426_Level2_failed_time"},
     street(2),
     "00342_Level2_street",
     "00312_Level2_button"},
    {{200, 9, 100, "00432_Level3_completed", "00433_Level3_double_reward", "00435_Level3_failed_health",
      "00436_Level3_failed_time"},
     street(3),
     "00343_Level3_street",
     "00313_Level3_button"},
    {{350, 14, 100, "00442_Level4_completed", "00443_Level4_double_reward", "00445_Level4_failed_health",
      "00446_Level4_failed_time"},
     street(4),
     "00344_Level4_street",
     "00314_Level4_button"},
    {{350, 20, 120, "00452_Level5_completed", "00453_Level5_double_reward", "00455_Level5_failed_health",
      "00456_Level5_failed_time"},
     street(5),
     "00345_Level5_street",
     "00315_Level5_button"},
    {{380, 22, 120, "00462_Level6_completed", "00463_Level6_double_reward", "00465_Level6_failed_health",
      "00466_Level6_failed_time"},
     street(6),
     "00346_Level6_street",
     "00316_Level6_button"},
    {{400, 25, 120, "00472_Level7_completed", "00473_Level7_double_reward", "00475_Level7_failed_health",
      "00476_Level7_failed_time"},
     street(7),
     "00347_Level7_street",
     "00317_Level7_button"},
    {{400, 28, 120, "00482_Level8_completed", "00483_Level8_double_reward", "00485_Level8_failed_health",
      "00486_Level8_failed_time"},
     street(8),
     "00348_Level8_street",
     "00318_Level8_button"},
    {{400, 28, 120, "00492_Level9_completed", "00493_Level9_double_reward", "00495_Level9_failed_health",
      "00496_Level9_failed_time"},
     street(9),
     "00349_Level9_street",
     "00319_Level9_button"},
    {{420, 30, 200, "00502_Level10_completed", "00503_Level10_double_reward", "00505_Level10_failed_health",
      "00506_Level10_failed_time"},
     street(10),
     "00350_Level10_street",
     "00320_Level10_button"},
    {{420, 30, 200, "00512_Level11_completed", "00513_Level11_double_reward", "00515_Level11_failed_health",
      "00516_Level11_failed_time"},
     street(11),
     "00351_Level11_street",
     "00321_Level11_button"},
    {{420, 32, 200, "00522_Level12_completed", "00523_Level12_double_reward", "00525_Level12_failed_health",
      "00526_Level12_failed_time"},
     street(12),
     "00352_Level12_street",
     "00322_Level12_button"},
    {{420, 36, 200, "00532_Level13_completed", "00533_Level13_double_reward", "00535_Level13_failed_health",
      "00536_Level13_failed_time"},
     street(13),
     "00353_Level13_street",
     "00323_Level13_button"},
    {{420, 36, 200, "00542_Level14_completed", "00543_Level14_double_reward", "00545_Level14_failed_health",
      "00546_Level14_failed_time"},
     street(14),
     "00354_Level14_street",
     "00324_Level14_button"},
    {{450, 37, 300, "00552_Level15_completed", "00553_Level15_double_reward", "00555_Level15_failed_health",
      "00556_Level15_failed_time"},
     street(15),
     "00355_Level15_street",
     "00325_Level15_button"},
    {{450, 38, 300, "00562_Level16_completed", "00563_Level16_double_reward", "00565_Level16_failed_health",
      "00566_Level16_failed_time"},
     street(16),
     "00356_Level16_street",
     "00326_Level16_button"},
    {{480, 39, 300, "00572_Level17_completed", "00573_Level17_double_reward", "00575_Level17_failed_health",
      "00576_Level17_failed_time"},
     street(17),
     "00357_Level17_street",
     "00327_Level17_button"},
    {{480, 40, 300, "00582_Level18_completed", "00583_Level18_double_reward", "00585_Level18_failed_health",
      "00586_Level18_failed_time"},
     street(18),
     "00358_Level18_street",
     "00328_Level18_button"},
    {{500, 44, 300, "00592_Level19_completed", "00593_Level19_double_reward", "00595_Level19_failed_health",
      "00596_Level19_failed_time"},
     street(19),
     "00359_Level19_street",
     "00329_Level19_button"},
    {{500, 45, 300, "00602_Level20_completed", "00603_Level20_double_reward", "00605_Level20_failed_health",
      "00606_Level20_failed_time"},
     street(20),
     "00360_Level20_street",
     "00330_Level20_button"},
};

// Fighters: name, health, damage (as announced), price label, price, purchase key, events {selected,
// purchase click, purchase success}; walk, run, attack speed; colour.
const std::vector<FighterRow> kFighters = {
    {{"Rook", 20, 3, "FREE", 0, "", "00210_character1_selected", "", ""},
     3.0f,
     6.0f,
     1.0f,
     {0.15f, 0.45f, 0.9f, 1.0f}},
    {{"Vesna", 30, 4, "$400", 400, std::string(keys::ownsFighter1), "00222_character2_selected",
      "00220_character2_Purchase_click", "00221_character2_Purchase_success"},
     3.4f,
     6.8f,
     1.15f,
     {0.85f, 0.2f, 0.55f, 1.0f}},
    {{"Tarrow", 40, 6, "$600", 600, std::string(keys::ownsFighter2), "00232_character3_selected",
      "00230_character3_purchase_click", "00231_character3_purchase_success"},
     2.8f,
     5.6f,
     0.95f,
     {0.25f, 0.7f, 0.3f, 1.0f}},
    {{"Mika", 50, 9, "$1000", 1000, std::string(keys::ownsFighter3), "00242_character4_selected",
      "00240_character4_purchase_click", "00241_character4_purchase_success"},
     3.2f,
     6.4f,
     1.1f,
     {0.95f, 0.6f, 0.1f, 1.0f}},
    {{"Dray", 60, 12, "$1800", 1800, std::string(keys::ownsFighter4), "00252_character5_selected",
      "00250_character5_purchase_click", "00251_character5_purchase_success"},
     3.1f,
     6.3f,
     1.05f,
     {0.55f, 0.3f, 0.85f, 1.0f}},
};

Tables makeGameTables() {
    Tables t;
    t.levels = kLevels;
    t.fighters = kFighters;
    t.enemyKinds = enemyKindRows();
    t.menus = {
        {std::string(scenes::MainMenu), buildMainMenu},
        {std::string(scenes::CharacterSelection), buildCharacterSelection},
        {std::string(scenes::LevelSelection), buildLevelSelection},
    };
    return t;
}

// The world's tables, shared by the world and the scene builders that captured them.
struct InstalledTables {
    std::shared_ptr<const Tables> tables;
};

} // namespace

const LevelRow* Tables::level(int n) const {
    return n >= 1 && n <= static_cast<int>(levels.size()) ? &levels[static_cast<std::size_t>(n - 1)]
                                                          : nullptr;
}

const FighterRow& Tables::fighter(int index) const {
    static const FighterRow blank;
    if (fighters.empty()) {
        return blank;
    }
    const int last = static_cast<int>(fighters.size()) - 1;
    return fighters[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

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

int Tables::crowdKind(int level, int wave, int i) const {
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
    const int roll = (level * 7 + wave * 3 + i * 5) % 10;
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
    return -1;
}

GameTables Tables::facts() const {
    GameTables g;
    for (const LevelRow& l : levels) {
        g.levels.push_back(l.facts);
    }
    for (const FighterRow& f : fighters) {
        g.fighters.push_back(f.facts);
    }
    g.scenes.splash = 0;
    g.scenes.firstLevel = 1;
    g.scenes.mainMenu = menuIndex(std::string(scenes::MainMenu));
    g.scenes.characterSelection = menuIndex(std::string(scenes::CharacterSelection));
    g.scenes.levelSelection = menuIndex(std::string(scenes::LevelSelection));
    return g;
}

const Tables& gameTables() {
    static const Tables t = makeGameTables();
    return t;
}

std::shared_ptr<const Tables> gameTablesHandle() {
    return {&gameTables(), [](const Tables*) {}};
}

const Tables& tablesOf(const eng::World& world) {
    const InstalledTables* t = world.find<InstalledTables>();
    return t && t->tables ? *t->tables : gameTables();
}

void installTables(eng::World& world, std::shared_ptr<const Tables> tables) {
    installGameTables(world, tables->facts());
    world.provide(std::make_shared<InstalledTables>(InstalledTables{std::move(tables)}));
}

} // namespace content
