// The moves beyond the two buttons' combos, each against real enemies in a small street: the
// hold with its knees, throws and break-free; the special's price and what wins it back; the
// dodge's moment and its counter; the juggle's cap; the combo count.
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "content/game_tables.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

EnemyAI& enemy(Arena& a, eng::Vec3 at, int kind = -1) {
    eng::Object& o =
        content::makeEnemy(a.world, kind >= 0 ? kind : content::gameTables().enemyKindIndex("thug"), at, 1);
    auto* ai = o.get<EnemyAI>();
    ai->setAIEnabled(false);
    return *ai;
}

int hp(const eng::Object& o) {
    return o.get<HealthSystem>()->CurrentHp;
}

// Walks the fighter (at 0, facing -X) into whatever stands ahead until it holds it.
bool walkIntoHold(Arena& a) {
    a.hold("Right");
    for (int i = 0; i < 120 && a.state() != UNITSTATE::GRAB; ++i) {
        a.frames(1);
    }
    a.release("Right");
    a.frames(1);
    return a.state() == UNITSTATE::GRAB;
}

} // namespace

TEST(Hold, WalkingIntoAStandingEnemyHoldsItUntilItBreaksFree) {
    Arena a;
    EnemyAI& e = enemy(a, {-1.5f, 0, 0});
    ASSERT_TRUE(walkIntoHold(a));
    EXPECT_EQ(e.state(), UNITSTATE::GRABBED);
    EXPECT_EQ(a.pc->held(), &e.object());
    a.frames(60); // a second: still held
    EXPECT_EQ(e.state(), UNITSTATE::GRABBED);
    a.frames(35); // past a second and a half: free again, both of them
    EXPECT_EQ(e.state(), UNITSTATE::IDLE);
    EXPECT_NE(a.state(), UNITSTATE::GRAB);
    EXPECT_EQ(a.pc->held(), nullptr);
}

TEST(Hold, ThreeKneesAtMostTheThirdLettingTheEnemyFall) {
    Arena a;
    EnemyAI& e = enemy(a, {-1.5f, 0, 0});
    ASSERT_TRUE(walkIntoHold(a));
    const int full = hp(e.object());
    const int knee = a.pc->KneeData->damage;
    for (int i = 1; i <= 2; ++i) {
        a.tap("Punch");
        a.frames(18);
        EXPECT_EQ(hp(e.object()), full - i * knee) << "knee " << i;
        EXPECT_EQ(e.state(), UNITSTATE::GRABBED) << "knee " << i;
    }
    a.tap("Punch");
    EXPECT_EQ(hp(e.object()), full - 3 * knee);
    EXPECT_EQ(e.state(), UNITSTATE::KNOCKDOWN);
    EXPECT_NE(a.state(), UNITSTATE::GRAB);
    EXPECT_EQ(a.pc->combo(), 3);
}

TEST(Hold, BothThrowsFellTheEnemyTheBodyLandsOn) {
    struct Case {
        const char* what;
        bool kick;      // Kick throws forward; Punch away from the held one over the shoulder
        float landsOnX; // where a second enemy waits for the body
    };
    const Case cases[] = {{"kick, forward", true, -3.6f}, {"punch away, over the shoulder", false, 3.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        EnemyAI& held = enemy(a, {-1.5f, 0, 0});
        ASSERT_TRUE(walkIntoHold(a));
        const float fighterX = a.fighter->position().x;
        EnemyAI& other = enemy(a, {fighterX + c.landsOnX, 0, 0});
        a.frames(1);
        const int heldHp = hp(held.object());
        const int otherHp = hp(other.object());
        if (c.kick) {
            a.tap("Kick");
        } else {
            a.hold("Left");
            a.frames(1);
            a.tap("Punch");
            a.release("Left");
        }
        EXPECT_EQ(held.state(), UNITSTATE::THROWN);
        EXPECT_EQ(a.state(), UNITSTATE::THROW);
        a.frames(90);
        EXPECT_LT(hp(other.object()), otherHp) << "the one landed on is hurt";
        EXPECT_TRUE(other.state() == UNITSTATE::KNOCKDOWN || other.state() == UNITSTATE::KNOCKDOWNGROUNDED)
            << toString(other.state());
        EXPECT_LT(hp(held.object()), heldHp) << "the fall hurts the one thrown";
        EXPECT_EQ(held.state(), UNITSTATE::KNOCKDOWNGROUNDED);
        const bool behind = held.object().position().x > fighterX;
        EXPECT_EQ(behind, !c.kick);
    }
}

TEST(Hold, ABlowFromAnotherLetsGo) {
    Arena a;
    EnemyAI& e = enemy(a, {-1.5f, 0, 0});
    ASSERT_TRUE(walkIntoHold(a));
    eng::Object& other = a.world.create("attacker");
    other.setPosition({2, 0, 0});
    a.pc->Hit(a.blow(1, &other));
    a.frames(1);
    EXPECT_EQ(a.state(), UNITSTATE::HIT);
    EXPECT_NE(e.state(), UNITSTATE::GRABBED);
    EXPECT_EQ(a.pc->held(), nullptr);
}

TEST(Hold, WhichKindsCanBeHeldAndFromWhere) {
    struct Case {
        const char* what;
        bool fromFront;
        bool fromBehind;
        bool facesFighter;
        bool held;
    };
    const Case cases[] = {
        {"either way, from the front", true, true, true, true},
        {"not from the front, from the front", false, true, true, false},
        {"not from the front, from behind", false, true, false, true},
        {"never, from behind", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        EnemyAI& e = enemy(a, {-1.5f, 0, 0});
        e.kind.grabbableFromFront = c.fromFront;
        e.kind.grabbableFromBehind = c.fromBehind;
        e.TurnToDir(c.facesFighter ? DIRECTION::Left : DIRECTION::Right);
        EXPECT_EQ(walkIntoHold(a), c.held);
        EXPECT_EQ(e.state() == UNITSTATE::GRABBED, c.held);
    }
}

// The dodge and the hold each play a clip of their own (they once set triggers no clip answered,
// and the fighter was drawn standing through both), and the clinch comes back between knees.
TEST(Hold, TheHoldAndTheDodgeShowClipsOfTheirOwn) {
    Arena a;
    enemy(a, {-1.5f, 0, 0});
    auto clip = [&a] { return a.pc->animator->animator()->state(); };
    ASSERT_TRUE(walkIntoHold(a));
    a.frames(2);
    EXPECT_EQ(clip(), clips::Grab.name());
    a.tap("Punch");
    a.frames(6); // past the knee's hit-stop
    EXPECT_EQ(clip(), clips::KneeKick.name());
    a.frames(25);
    EXPECT_EQ(clip(), clips::Grab.name()) << "back in the clinch after the knee";
    a.frames(60); // it breaks free
    ASSERT_NE(a.state(), UNITSTATE::GRAB);
    a.frames(2);
    EXPECT_NE(clip(), clips::Grab.name());

    Arena b;
    b.tap("Dodge");
    b.frames(2);
    EXPECT_EQ(b.pc->animator->animator()->state(), clips::Dodge.name());
    b.frames(40);
    EXPECT_EQ(b.pc->animator->animator()->state(), clips::Idle.name());
}
