// The roster's index of the crowd (where each enemy stands, kept while nothing moves) answers
// every waiting place and every push bit for bit as a walk over the whole roster does, through
// moves, tokens, arrivals, deaths and enemies hidden, switched off or carried.
#include "../combat/fixture.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "state/keys.hpp"
#include "state/level_round.hpp"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

bool same(eng::Vec3 a, eng::Vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Asks every asker its waiting place and its push with the index, then of the walk, at the same
// moment; the index asked first, so that whatever it kept from before is what is checked.
// Returns how many pushes were not zero.
int expectSameAnswers(Arena& a, const std::vector<EnemyAI*>& askers, const std::string& step) {
    auto& roster = a.world.service<EnemyManager>();
    const eng::Vec3 f = a.fighter->position();
    std::vector<eng::Vec3> spots;
    std::vector<eng::Vec3> pushes;
    for (EnemyAI* e : askers) {
        spots.push_back(roster.waitSpot(e, f));
        pushes.push_back(roster.separation(e));
    }
    roster.setIndexed(false);
    int pushed = 0;
    for (std::size_t i = 0; i < askers.size(); ++i) {
        EXPECT_TRUE(same(roster.waitSpot(askers[i], f), spots[i])) << step << ": the place of enemy " << i;
        EXPECT_TRUE(same(roster.separation(askers[i]), pushes[i])) << step << ": the push of enemy " << i;
        pushed += pushes[i] == eng::Vec3{0.0f} ? 0 : 1;
    }
    roster.setIndexed(true);
    return pushed;
}

struct Layout {
    const char* name;
    std::function<eng::Vec3(int)> at;
    int count = 12;
};

} // namespace

TEST(CrowdIndex, AnswersAsTheWalkDoesThroughEveryChangeOfTheCrowd) {
    const std::vector<Layout> layouts = {
        {"a line half a step apart",
         [](int i) {
             return eng::Vec3{-6.0f + 0.5f * float(i), 0, 0};
         }},
        {"files on the same x",
         [](int i) {
             return eng::Vec3{-3.0f + float(i % 3), 0, 0.3f * float(i / 3) - 1.5f};
         }},
        {"pairs on one spot",
         [](int i) {
             return eng::Vec3{-5.0f + 0.7f * float(i / 2), 0, 0.5f};
         }},
        // Exactly the personal space apart along x, and again in depth: the edges of the test.
        {"a grid a personal space apart",
         [](int i) {
             return eng::Vec3{-4.0f + float(i % 4), 0, float(i / 4) - 1.0f};
         }},
        {"spread wide",
         [](int i) {
             return eng::Vec3{-30.0f + 3.0f * float(i), 0, 0};
         }},
        {"a tight knot",
         [](int i) {
             return eng::Vec3{-2.0f + 0.37f * float((i * 7) % 11), 0, 0.29f * float((i * 5) % 13) - 1.8f};
         }},
        // More than one word of marks, and fewer than three (kept in registers).
        {"a hundred packed across the street's depth",
         [](int i) {
             return eng::Vec3{-5.0f + 0.1f * float(i), 0, 0.4f * float(i % 11) - 2.0f};
         },
         100},
        // Many, arriving against the order on x: far from any order kept before.
        {"a hundred and forty arriving from the far end",
         [](int i) {
             return eng::Vec3{6.0f - 0.2f * float(i), 0, 0.45f * float(i % 9) - 1.8f};
         },
         140},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Arena a([](PlayerCombat& pc) { pc.HitableStates.clear(); });
        auto& roster = a.world.service<EnemyManager>();
        std::vector<EnemyAI*> enemies;
        for (int i = 0; i < layout.count; ++i) {
            enemies.push_back(content::makeEnemy(a.world, i % 3, layout.at(i)).get<EnemyAI>());
        }
        eng::Object& carrier = a.world.create("carrier");
        carrier.setPosition({0.25f, 0, 0.1f});
        a.frames(1);
        for (int i = 0; i < layout.count; ++i) {
            enemies[static_cast<std::size_t>(i)]->object().setPosition(layout.at(i));
        }
        int pushed = expectSameAnswers(a, enemies, "as laid out");

        enemies[0]->object().setPosition(enemies[0]->object().position() + eng::Vec3{0.3f, 0, 0.2f});
        pushed += expectSameAnswers(a, enemies, "one moved");
        ASSERT_TRUE(roster.takeToken(enemies[1]));
        pushed += expectSameAnswers(a, enemies, "one took a token");
        enemies.push_back(
            content::makeEnemy(a.world, 1, layout.at(5) + eng::Vec3{0.1f, 0, 0}).get<EnemyAI>());
        pushed += expectSameAnswers(a, enemies, "one arrived");
        enemies[2]->Death();
        pushed += expectSameAnswers(a, enemies, "one died");
        enemies[3]->object().setActive(false);
        pushed += expectSameAnswers(a, enemies, "one hidden");
        enemies[3]->object().setActive(true);
        pushed += expectSameAnswers(a, enemies, "shown again");
        enemies[4]->setEnabled(false);
        pushed += expectSameAnswers(a, enemies, "one switched off");
        enemies[5]->object().get<UnitState>()->SetState(UNITSTATE::DEATH);
        pushed += expectSameAnswers(a, enemies, "one marked dead");
        enemies[5]->object().get<UnitState>()->SetState(UNITSTATE::IDLE);
        pushed += expectSameAnswers(a, enemies, "marked alive again");
        roster.giveBackToken(enemies[1]);
        pushed += expectSameAnswers(a, enemies, "the token given back");
        enemies[6]->object().setParent(&carrier);
        pushed += expectSameAnswers(a, enemies, "one carried");
        carrier.setPosition({0.75f, 0, -0.4f});
        pushed += expectSameAnswers(a, enemies, "carried further");
        // Turning what carries it moves it too, though no root moved.
        carrier.setRotation(glm::angleAxis(0.6f, eng::kUp));
        pushed += expectSameAnswers(a, enemies, "carried round");
        enemies[6]->object().setParent(nullptr, true);
        pushed += expectSameAnswers(a, enemies, "set down");
        roster.startGrace(2.0f);
        pushed += expectSameAnswers(a, enemies, "a grace");
        // A few frames of the fight itself: the dead one goes (a second after its death, so it
        // is asked no more), the rest walk and shove.
        std::erase(enemies, enemies[2]);
        for (int f = 0; f < 90; ++f) {
            a.frames(1);
            if (f % 10 == 0) {
                pushed += expectSameAnswers(a, enemies, "frame " + std::to_string(f));
            }
        }
        // The layout really put enemies within each other's reach.
        if (std::string(layout.name) != "spread wide") {
            EXPECT_GT(pushed, 20);
        }
    }
}

// A whole fight with the index and one with the walk: every enemy stands in the same place, bit
// for bit, frame after frame, as the fighter strikes, the crowd closes in and falls.
TEST(CrowdIndex, AFightPlaysTheSameWithTheWalk) {
    auto fight = [](bool indexed) {
        Arena a;
        auto* health = a.fighter->get<HealthSystem>();
        health->MaxHp = health->CurrentHp = 1000000;
        a.world.service<EnemyManager>().setIndexed(indexed);
        std::vector<eng::ObjectRef> enemies;
        for (int i = 0; i < 16; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const eng::Vec3 at{side * (1.5f + 0.4f * float(i)), 0, 0.4f * float(i % 5) - 0.8f};
            eng::Object& e = content::makeEnemy(a.world, i % 3, at);
            e.get<HealthSystem>()->CurrentHp = 12; // a blow or two, so that some fall
            enemies.push_back(e.ref());
        }
        std::vector<eng::Vec3> trail;
        for (int f = 0; f < 900; ++f) {
            if (f % 12 == 0) {
                a.hold(actions::Punch);
            } else if (f % 12 == 1) {
                a.release(actions::Punch);
            }
            a.frames(1);
            for (const eng::ObjectRef& r : enemies) {
                trail.push_back(r ? r->position() : eng::Vec3{-1e9f});
            }
        }
        return std::pair{trail, a.world.service<LevelRound>().kills};
    };
    const auto [withIndex, deadWith] = fight(true);
    const auto [withWalk, deadWalk] = fight(false);
    ASSERT_EQ(withIndex.size(), withWalk.size());
    for (std::size_t i = 0; i < withIndex.size(); ++i) {
        ASSERT_TRUE(same(withIndex[i], withWalk[i])) << "frame " << i / 16 << ", enemy " << i % 16;
    }
    // The fighter's blows told: some of the crowd fell, the same in both.
    EXPECT_GT(deadWith, 0);
    EXPECT_EQ(deadWalk, deadWith);
}
