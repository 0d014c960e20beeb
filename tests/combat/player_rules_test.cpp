// The rules a player feels in a fight, each as a table of cases: the guard, the series of blows
// that knocks the fighter down and how long a blow holds the fighter. (The combo window and the
// buffered step are in PlayerCombat_test.cpp.)
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {
int hp(Arena& a) {
    return a.fighter->get<HealthSystem>()->CurrentHp;
}
} // namespace

TEST(Guard, BlocksOnlyBlowsFromTheFrontUnlessToldOtherwise) {
    struct Case {
        const char* what;
        float attackerX; // the fighter stands at 0 facing -X
        bool guard;
        bool fromBehindToo;
        bool overrideGuard;
        bool blocked;
    };
    const Case cases[] = {
        {"guarding, blow from the front", -2.0f, true, false, false, true},
        {"guarding, blow from behind", 2.0f, true, false, false, false},
        {"guarding all round, blow from behind", 2.0f, true, true, false, true},
        {"guarding, a blow that breaks guards", -2.0f, true, false, true, false},
        {"not guarding, blow from the front", -2.0f, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        a.pc->blockAttacksFromBehind = c.fromBehindToo;
        eng::Object& enemy = a.world.create("attacker");
        enemy.setPosition({c.attackerX, 0, 0});
        if (c.guard) {
            a.hold("Defend");
            a.frames(2);
            ASSERT_EQ(a.state(), UNITSTATE::DEFEND);
        }
        auto blow = a.blow(3, &enemy);
        blow->DefenceOverride = c.overrideGuard;
        a.pc->Hit(blow);
        EXPECT_EQ(hp(a), c.blocked ? 20 : 17);
        EXPECT_EQ(a.state(), c.blocked ? UNITSTATE::DEFEND : UNITSTATE::HIT);
        // Blocked or not, the fighter is pushed away from the attacker.
        a.frames(10);
        if (c.attackerX < 0) {
            EXPECT_GT(a.fighter->position().x, 0.05f);
        } else {
            EXPECT_LT(a.fighter->position().x, -0.05f);
        }
    }
}

TEST(Knockdown, TheThirdBlowOfAQuickSeriesKnocksDownAndAPauseOfTwoSecondsStartsAgain) {
    struct Case {
        int gapFrames;
        bool heavyFirst;
        std::vector<UNITSTATE> after;
    };
    using enum UNITSTATE;
    const Case cases[] = {
        // Blows 0.5 s apart: PlayerCombat.ThreeLightBlowsInASeriesKnockDownAndTheFighterStandsUp.
        {114, false, {HIT, HIT, KNOCKDOWN}}, // 1.9 s apart: still one series
        {126, false, {HIT, HIT, HIT}},       // 2.1 s apart: every blow starts a new one
        {126, true, {KNOCKDOWN}},            // a heavy blow needs no series
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapFrames);
        Arena a;
        eng::Object& enemy = a.world.create("attacker");
        enemy.setPosition({-2, 0, 0});
        std::vector<UNITSTATE> after;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            a.pc->Hit(a.blow(1, &enemy, c.heavyFirst && i == 0));
            after.push_back(a.state());
            a.frames(c.gapFrames);
            a.fighter->setPosition({0, 0, 0});
        }
        EXPECT_EQ(after, c.after);
    }
}

TEST(Knockdown, ALightBlowHoldsTheFighterFourTenthsOfASecondAndStandingUpTakesEight) {
    Arena a;
    eng::Object& enemy = a.world.create("attacker");
    enemy.setPosition({-2, 0, 0});
    a.pc->Hit(a.blow(1, &enemy));
    ASSERT_EQ(a.state(), UNITSTATE::HIT);
    int recoil = 0;
    while (a.state() == UNITSTATE::HIT && recoil < 120) {
        a.frames(1);
        ++recoil;
    }
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
    // 0.4 s of recoil, after the blow's hit-stop (physics steps of 1/50 s) stood it still.
    EXPECT_NEAR(recoil, 24 + kHitStopPlain * 60.0 / 50.0, 1);

    a.frames(60);
    a.pc->Hit(a.blow(1, &enemy, true));
    ASSERT_EQ(a.state(), UNITSTATE::KNOCKDOWN);
    int until = 0;
    while (a.state() != UNITSTATE::STANDUP && until < 600) {
        a.frames(1);
        ++until;
    }
    ASSERT_EQ(a.state(), UNITSTATE::STANDUP);
    int standing = 0;
    while (a.state() == UNITSTATE::STANDUP && standing < 600) {
        a.frames(1);
        ++standing;
    }
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
    EXPECT_NEAR(standing, 48, 1);
}
