// What the crowd and the controls feel like: at most two enemies strike at once however many
// surround the fighter, and a second tap of a direction within 0.3 s runs.
#include "../combat/fixture.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"

#include <gtest/gtest.h>

TEST(Crowd, TwoEnemiesAttackAtOnceAndNeverMore) {
    for (int crowd : {3, 6}) {
        SCOPED_TRACE(crowd);
        Arena a;
        auto* health = a.fighter->get<HealthSystem>();
        health->MaxHp = health->CurrentHp = 1000000; // the fight goes on for the whole test
        std::vector<EnemyAI*> enemies;
        for (int i = 0; i < crowd; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            enemies.push_back(
                content::makeEnemy(a.world, 0, {side * (2.0f + 0.5f * static_cast<float>(i)), 0, 0})
                    .get<EnemyAI>());
        }
        auto& roster = a.world.service<EnemyManager>();
        int mostTokens = 0;
        int mostStriking = 0;
        for (int i = 0; i < 1200; ++i) {
            a.frames(1);
            int striking = 0;
            for (EnemyAI* e : enemies) {
                const UNITSTATE s = e->state();
                striking += s == UNITSTATE::PUNCH || s == UNITSTATE::KICK || s == UNITSTATE::ATTACK ? 1 : 0;
            }
            mostStriking = std::max(mostStriking, striking);
            mostTokens = std::max(mostTokens, roster.tokensOut());
        }
        EXPECT_EQ(mostTokens, 2);
        EXPECT_GE(mostStriking, 1);
        EXPECT_LE(mostStriking, 2);
    }
}

TEST(Run, ASecondTapWithinThreeTenthsOfASecondRuns) {
    struct Case {
        int gapFrames; // from the first press to the second
        UNITSTATE then;
    };
    const Case cases[] = {
        {6, UNITSTATE::RUN}, {15, UNITSTATE::RUN}, {24, UNITSTATE::WALK}, {40, UNITSTATE::WALK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapFrames);
        Arena a;
        a.tap("Left");
        a.frames(c.gapFrames - 2);
        a.hold("Left");
        a.frames(10);
        EXPECT_EQ(a.state(), c.then);
        EXPECT_GT(a.fighter->position().x, 0.0f); // screen left is world +X
    }
}
