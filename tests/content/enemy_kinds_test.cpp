#include "brawler/enemy_ai.hpp"
#include "brawler/wave_mechanics.hpp"
#include "content/build_list.hpp"
#include "content/game_tables.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

struct Built {
    eng::World world;
    explicit Built(int level) {
        world.setBuildList(content::buildList());
        world.loadScene("Splash");
        world.runFrame();
        world.loadScene(std::to_string(level));
        world.runFrame();
    }
};

// The named enemies of each wave of a level, by wave.
std::vector<std::vector<std::string>> bossesByWave(Built& b) {
    std::vector<std::vector<std::string>> out;
    auto* waves = b.world.findOfType<WaveMechanics>();
    if (!waves) {
        return out;
    }
    for (const EnemyWave& w : waves->EnemyWaves) {
        out.emplace_back();
        for (const eng::ObjectRef& r : w.EnemyList) {
            if (const eng::Object* o = r.get();
                o && o->get<EnemyAI>() && !o->get<EnemyAI>()->kind.title.empty()) {
                out.back().push_back(o->get<EnemyAI>()->kind.title);
            }
        }
    }
    return out;
}

} // namespace

// Each boss leads the last wave of the one level its row names, and no other level has one; the
// level's count of enemies is the table's, the boss one of them.
TEST(EnemyKinds, EveryBossLeadsTheLastWaveOfItsLevelAndAppearsInNoOther) {
    const content::Tables& t = content::gameTables();
    std::set<std::string> met;
    for (int level = 1; level <= static_cast<int>(t.levels.size()); ++level) {
        Built b(level);
        const auto waves = bossesByWave(b);
        ASSERT_FALSE(waves.empty()) << level;
        const int boss = t.bossOf(level);
        for (std::size_t w = 0; w + 1 < waves.size(); ++w) {
            EXPECT_TRUE(waves[w].empty()) << "level " << level << " wave " << w;
        }
        if (boss < 0) {
            EXPECT_TRUE(waves.back().empty()) << "level " << level << " has " << waves.back().front();
            continue;
        }
        ASSERT_EQ(waves.back().size(), 1u) << level;
        EXPECT_EQ(waves.back().front(), t.enemyKind(boss).stats.title) << level;
        EXPECT_TRUE(met.insert(waves.back().front()).second) << waves.back().front() << " twice";
        std::size_t count = 0;
        for (const EnemyWave& w : b.world.findOfType<WaveMechanics>()->EnemyWaves) {
            count += w.EnemyList.size();
        }
        EXPECT_EQ(static_cast<int>(count), t.level(level)->facts.enemies) << level;
    }
    // Each district's last level has its boss: every fifth level from the fourth, and the last.
    for (int level : {4, 8, 12, 16, 20}) {
        EXPECT_GE(t.bossOf(level), 0) << level;
    }
    EXPECT_EQ(met.size(), 5u);
}
