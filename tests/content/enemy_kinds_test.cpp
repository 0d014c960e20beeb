#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_boss.hpp"
#include "brawler/health_system.hpp"
#include "brawler/wave_mechanics.hpp"
#include "content/build_list.hpp"
#include "content/game_tables.hpp"
#include "content/units.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/level_round.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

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

namespace {

DamageObjectPtr blow(eng::Object& from, std::int32_t damage, bool knockDown = false,
                     bool breaksGuard = false) {
    auto d = std::make_shared<DamageObject>(damage, from.ref());
    d->knockDown = knockDown;
    d->DefenceOverride = breaksGuard;
    return d;
}

int healthOf(const eng::Object& o) {
    return o.get<HealthSystem>()->CurrentHp;
}

void frames(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) {
        w.runFrame();
    }
}

} // namespace

// A shield carrier's front stops a plain blow; a guard-breaking one (a throw, a body landing on it,
// a dodge counter, the special) lands and leaves its guard down, so the next plain one lands too.
TEST(EnemyKinds, AGuardBreakingBlowGetsThroughTheShieldsFrontAndOpensIt) {
    Built b(1);
    eng::World& w = b.world;
    eng::Object* fighter = w.findByTag("Player");
    ASSERT_NE(fighter, nullptr);
    const int kind = content::gameTables().enemyKindIndex("shield");
    ASSERT_GE(kind, 0);
    eng::Object& e = content::makeEnemy(w, kind, fighter->position() + eng::Vec3{-1.2f, 0.0f, 0.0f}, 10);
    frames(w, 1);
    auto* ai = e.get<EnemyAI>();
    ai->setAIEnabled(false);
    ai->TurnToDir(DIRECTION::Left); // towards the fighter, at world +X
    const int full = healthOf(e);
    ai->Hit(blow(*fighter, 3));
    EXPECT_EQ(healthOf(e), full);
    ai->Hit(blow(*fighter, 3, false, true));
    const int broken = healthOf(e);
    EXPECT_LT(broken, full);
    frames(w, 40); // out of its stagger, its guard still down
    ai->TurnToDir(DIRECTION::Left);
    ai->Hit(blow(*fighter, 3));
    EXPECT_LT(healthOf(e), broken);
}

// A boss in its level: single light blows take its health without a stagger, a knockdown blow
// throws it down; from half its health it is in its second phase; it calls in help (extra to the
// level's count) at most once a phase; and the level is won only when the boss, its helpers and
// the rest of its wave are down.
TEST(EnemyKinds, ABossFightsInTwoPhasesUnderSuperArmourAndItsLevelEndsWithItAndItsHelpers) {
    Built b(4);
    eng::World& w = b.world;
    eng::Object* fighter = w.findByTag("Player");
    ASSERT_NE(fighter, nullptr);
    fighter->get<HealthSystem>()->invulnerable = true;
    auto* waves = w.findOfType<WaveMechanics>();
    ASSERT_NE(waves, nullptr);
    const int last = static_cast<int>(waves->EnemyWaves.size()) - 1;
    for (int i = 0; i < last; ++i) {
        waves->StartWave(i);
        for (const eng::ObjectRef& r : waves->EnemyWaves[static_cast<std::size_t>(i)].EnemyList) {
            r.get()->get<EnemyAI>()->Death();
        }
        frames(w, 70);
    }
    ASSERT_EQ(waves->currentWave, last);
    waves->StartWave(last);
    frames(w, 1);
    EnemyAI* boss = nullptr;
    for (const eng::ObjectRef& r : waves->EnemyWaves[static_cast<std::size_t>(last)].EnemyList) {
        auto* ai = r.get()->get<EnemyAI>();
        if (!ai->kind.title.empty()) {
            boss = ai;
        } else {
            ai->Death();
        }
    }
    ASSERT_NE(boss, nullptr);
    auto* behaviour = boss->object().get<BossBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    frames(w, 200); // its entrance, and the rest of its wave gone
    EXPECT_FALSE(waves->allWavesComplete());
    EXPECT_EQ(behaviour->phase(), 1);

    const int full = healthOf(boss->object());
    boss->Hit(blow(*fighter, 2));
    EXPECT_LT(healthOf(boss->object()), full);
    EXPECT_NE(boss->state(), UNITSTATE::HIT);
    // Down to just over half: still the first phase, its first call for help made.
    while (healthOf(boss->object()) * 2 > full + 4) {
        boss->Hit(blow(*fighter, 2));
        frames(w, 1);
    }
    frames(w, 30);
    EXPECT_EQ(behaviour->phase(), 1);
    EXPECT_EQ(behaviour->helpersCalled(), behaviour->helpersACall);
    while (healthOf(boss->object()) * 2 > full) {
        boss->Hit(blow(*fighter, 2));
        frames(w, 1);
    }
    frames(w, 30);
    EXPECT_EQ(behaviour->phase(), 2);
    EXPECT_EQ(behaviour->helpersCalled(), 2 * behaviour->helpersACall);
    boss->Hit(blow(*fighter, 1, true));
    EXPECT_EQ(boss->state(), UNITSTATE::KNOCKDOWN);

    std::vector<EnemyAI*> helpers;
    for (const eng::ObjectRef& r : waves->EnemyWaves[static_cast<std::size_t>(last)].EnemyList) {
        if (auto* ai = r ? r.get()->get<EnemyAI>() : nullptr; ai && ai->helper) {
            helpers.push_back(ai);
        }
    }
    EXPECT_EQ(static_cast<int>(helpers.size()), 2 * behaviour->helpersACall);
    const int killsBefore = w.service<LevelRound>().kills;
    boss->Death();
    frames(w, 90);
    EXPECT_FALSE(waves->allWavesComplete()) << "won with its helpers standing";
    for (EnemyAI* h : helpers) {
        h->Death();
    }
    frames(w, 90);
    EXPECT_TRUE(waves->allWavesComplete());
    // The helpers are extra: the level's count of enemies took the boss only.
    EXPECT_EQ(w.service<LevelRound>().kills, killsBefore + 1);
}

// The kinds' shares are as written: any ten enemies of a level in a row hold as many of each kind
// as its share in tenths (a one-tenth kind comes once in every ten), the first kind without a
// share filling the rest.
TEST(EnemyKinds, AnyTenEnemiesOfALevelInARowHoldEachKindByItsShare) {
    const content::Tables& t = content::gameTables();
    for (int level = 1; level <= static_cast<int>(t.levels.size()); ++level) {
        std::vector<int> want(t.enemyKinds.size(), 0);
        int filler = -1;
        int shared = 0;
        for (std::size_t k = 0; k < t.enemyKinds.size(); ++k) {
            const content::EnemyKindRow& row = t.enemyKinds[k];
            if (row.bossOf != 0) {
                continue;
            }
            if (row.shares.empty() && filler < 0) {
                filler = static_cast<int>(k);
            }
            for (const content::KindShare& s : row.shares) {
                want[k] = s.from <= level ? s.tenths : want[k];
            }
            shared += want[k];
        }
        ASSERT_GE(filler, 0);
        ASSERT_LE(shared, 10) << level;
        want[static_cast<std::size_t>(filler)] += 10 - shared;
        for (int start = 0; start < 10; ++start) {
            std::vector<int> got(t.enemyKinds.size(), 0);
            for (int j = start; j < start + 10; ++j) {
                ++got[static_cast<std::size_t>(t.crowdKind(level, j))];
            }
            EXPECT_EQ(got, want) << "level " << level << ", the ten from " << start;
        }
    }
}
