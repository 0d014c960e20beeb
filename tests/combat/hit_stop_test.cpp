// A landed blow stops its striker and the struck for the blow's steps, and nothing else.
#include "brawler/enemy_ai.hpp"
#include "content/game_tables.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

// Makes an enemy of the thug kind with its AI on or off. With it off the enemy does not walk by
// itself, so a change of place can be laid to the blow. The world owns the component returned.
EnemyAI& thug(Arena& a, eng::Vec3 at, bool thinking) {
    eng::Object& o = content::makeEnemy(a.world, content::gameTables().enemyKindIndex("thug"), at, 1);
    auto* ai = o.get<EnemyAI>();
    ai->setAIEnabled(thinking);
    return *ai;
}

} // namespace

TEST(HitStop, HoldsStrikerAndStruckForTheBlowsStepsWhileTheClockAndAThirdRunOn) {
    struct Case {
        const char* name;
        bool knockDown;
        int ownSteps; // the row's own number, 0 for the blow's weight
        int held;
    };
    // An ownSteps of 0 leaves the length to the blow's weight, plain or knockdown. A number of its
    // own wins over the weight: the last row knocks down and still holds for 6 steps.
    for (const Case& c :
         {Case{"a plain blow", false, 0, kHitStopPlain}, Case{"a knockdown", true, 0, kHitStopKnockDown},
          Case{"a weapon's row", true, 6, 6}}) {
        SCOPED_TRACE(c.name);
        Arena a;
        EnemyAI& struck = thug(a, {-1.0f, 0, 0}, false);
        // Far off and on its way to the fighter: it walks through the hold.
        EnemyAI& third = thug(a, {-9.0f, 0, 0}, true);
        a.frames(30);
        DamageObjectPtr blow = a.blow(1, a.fighter, c.knockDown);
        blow->hitStop = c.ownSteps;
        // The hold is counted in physics steps of 1/50 s, not in frames of 1/60 s, so the step
        // counter is the exact measure.
        const std::uint64_t step0 = a.world.scheduler().physicsSteps();
        const double clock0 = a.world.clock().gameSeconds();
        const eng::Vec3 fighterAt = a.fighter->position();
        const float thirdX = third.object().position().x;
        struck.Hit(blow);
        ASSERT_TRUE(a.fighter->held());
        ASSERT_TRUE(struck.object().held());
        const eng::Vec3 struckAt = struck.object().position();
        while (struck.object().held()) {
            ASSERT_TRUE(a.fighter->held());
            // Also ends the loop if the hold outlasts its steps.
            ASSERT_LT(a.world.scheduler().physicsSteps() - step0, static_cast<std::uint64_t>(c.held));
            a.frames(1);
            EXPECT_EQ(a.fighter->position(), fighterAt);
            EXPECT_EQ(struck.object().position(), struckAt);
        }
        EXPECT_FALSE(a.fighter->held());
        EXPECT_EQ(a.world.scheduler().physicsSteps() - step0, static_cast<std::uint64_t>(c.held));
        // Six steps must move the clock by more than 5 × 0.02 = 0.1 s; the step left out allows
        // for a start between two steps.
        EXPECT_GT(a.world.clock().gameSeconds(), clock0 + 0.02 * (c.held - 1));
        EXPECT_FALSE(third.object().held());
        EXPECT_GT(third.object().position().x, thirdX + 0.01f) << "the third walked on";
    }
}

TEST(HitStop, TheStrucksRecoveryWaitsOutTheHoldAndKeepsItsLength) {
    Arena a;
    eng::Object& from = a.world.create("attacker");
    from.setPosition({-1.0f, 0, 0});
    a.pc->Hit(a.blow(1, &from));
    ASSERT_EQ(a.state(), UNITSTATE::HIT);
    ASSERT_TRUE(a.fighter->held());
    EXPECT_TRUE(from.held()) << "the striker stands too";
    // The fighter's own clock stands still during the hold and the world's does not, so the same
    // recovery reads longer on the world's by 0.02 s for each held step.
    const double own0 = a.pc->ownSeconds();
    const double game0 = a.world.clock().gameSeconds();
    int frames = 0;
    while (a.state() == UNITSTATE::HIT && frames < 300) {
        a.frames(1);
        ++frames;
    }
    // On its own clock the recovery took its length; the street's clock also ran the hold.
    EXPECT_NEAR(a.pc->ownSeconds() - own0, a.pc->hitRecoveryTime, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(a.world.clock().gameSeconds() - game0, a.pc->hitRecoveryTime + 0.02 * kHitStopPlain,
                2.0 / 60);
}
