// The special's price and what wins it back, the dodge's moment and its counter, the juggle's
// cap, the combo count, the guard that gives on the fourth blow and the grace after a revive.
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_reactions.hpp"
#include "brawler/enemy_roster.hpp"
#include "content/game_tables.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

// The enemy's AI is off unless asked for, so it only reacts to blows and starts none.
EnemyAI& enemy(Arena& a, eng::Vec3 at, bool thinking = false) {
    eng::Object& o = content::makeEnemy(a.world, content::gameTables().enemyKindIndex("thug"), at, 1);
    auto* ai = o.get<EnemyAI>();
    ai->setAIEnabled(thinking);
    return *ai;
}

HealthSystem& health(const eng::Object& o) {
    return *o.get<HealthSystem>();
}

eng::Object& attacker(Arena& a, float x) {
    eng::Object& o = a.world.create("attacker");
    o.setPosition({x, 0, 0});
    return o;
}

} // namespace

TEST(Special, CostsHealthThatTurnsRecoverableAndIsUntouchableWhileItSpins) {
    Arena a;
    HealthSystem& h = health(*a.fighter);
    const int full = h.CurrentHp;
    // A price of 0 would let the checks on health and recoverable pass with nothing taken.
    const int cost = a.pc->specialCost();
    ASSERT_GE(cost, 1);
    a.tap("Special");
    EXPECT_EQ(a.state(), UNITSTATE::SPECIAL);
    EXPECT_EQ(h.CurrentHp, full - cost);
    EXPECT_EQ(h.recoverable, cost);
    a.pc->Hit(a.blow(5, &attacker(a, -1.0f), true));
    EXPECT_EQ(h.CurrentHp, full - cost) << "no blow lands while it spins";
    a.frames(60);
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
}

// The price may take the fighter down to 1 point but not to 0. With health equal to the cost the
// press is refused and nothing is paid; with one point more it spins and leaves 1.
TEST(Special, NotWhenItWouldLeaveLessThanOnePoint) {
    struct Case {
        int health;
        bool spins;
    };
    Arena probe;
    const int cost = probe.pc->specialCost();
    for (const Case& c : {Case{cost, false}, Case{cost + 1, true}}) {
        SCOPED_TRACE(c.health);
        Arena a;
        health(*a.fighter).CurrentHp = c.health;
        a.tap("Special");
        EXPECT_EQ(a.state() == UNITSTATE::SPECIAL, c.spins);
        EXPECT_EQ(health(*a.fighter).CurrentHp, c.spins ? c.health - cost : c.health);
    }
}

TEST(Special, BlowsLandedWinTheHealthBackABlowTakenLosesIt) {
    Arena a;
    HealthSystem& h = health(*a.fighter);
    const int full = h.CurrentHp;
    a.tap("Special");
    a.frames(60);
    const int cost = a.pc->specialCost();
    // A blow of the fighter's own lands on an enemy: part of the price comes back.
    EnemyAI& e = enemy(a, {-3.0f, 0, 4.0f});
    // Twice the price in damage is enough to win all of it back, so health is full again and
    // nothing stays recoverable.
    auto blow = std::make_shared<DamageObject>(2 * cost, a.fighter->ref());
    e.Hit(blow);
    EXPECT_EQ(h.CurrentHp, full);
    EXPECT_EQ(h.recoverable, 0);
    // Again, but a blow taken first: what is left is lost.
    a.frames(60);
    a.tap("Special");
    a.frames(60);
    const int after = h.CurrentHp;
    // The blow costs its 1 point and wipes out what was still recoverable. The enemy struck
    // afterwards then has nothing to give back, which leaves health at after - 1.
    a.pc->Hit(a.blow(1, &attacker(a, -1.0f)));
    EXPECT_EQ(h.recoverable, 0);
    a.frames(60);
    e.Hit(std::make_shared<DamageObject>(2 * cost, a.fighter->ref()));
    EXPECT_EQ(h.CurrentHp, after - 1);
}

TEST(Dodge, UntouchableForAQuarterSecondThenHitableAndNotChainedForever) {
    struct Case {
        int framesIn;
        bool lands;
    };
    // 60 frames a second: the first fifteen are untouchable; the recovery after them is not.
    for (const Case& c : {Case{2, false}, Case{12, false}, Case{17, true}}) {
        SCOPED_TRACE(c.framesIn);
        Arena a;
        const int full = health(*a.fighter).CurrentHp;
        a.hold("Dodge");
        a.frames(1);
        a.release("Dodge");
        ASSERT_EQ(a.state(), UNITSTATE::DODGE);
        // One frame has already run while the key was held. Twelve frames in are 0.2 s, still
        // untouchable; seventeen are 0.28 s, past the quarter second.
        a.frames(c.framesIn - 1);
        a.pc->Hit(a.blow(3, &attacker(a, -1.0f)));
        EXPECT_EQ(health(*a.fighter).CurrentHp < full, c.lands);
    }
    Arena a;
    const float z0 = a.fighter->position().z;
    a.tap("Dodge");
    a.frames(30);
    EXPECT_GT(std::fabs(a.fighter->position().z - z0), 1.0f) << "a step in depth";
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
    // The first dodge is over, yet a new one is refused for a while, so dodges cannot be strung
    // into lasting invulnerability.
    a.tap("Dodge");
    EXPECT_EQ(a.state(), UNITSTATE::IDLE) << "too soon after the last";
}

TEST(Dodge, ABlowStartedRightAfterIsACounterThatDealsMoreThroughAGuard) {
    struct Case {
        int waitAfter; // frames between the dodge's end and the punch
        bool counter;
    };
    for (const Case& c : {Case{5, true}, Case{60, false}}) {
        SCOPED_TRACE(c.waitAfter);
        Arena a;
        a.tap("Dodge");
        while (a.state() == UNITSTATE::DODGE) {
            a.frames(1);
        }
        a.frames(c.waitAfter);
        // Placed from where the fighter stands now, because the dodge has moved it in depth.
        Dummy& d = a.dummy(a.fighter->position() + eng::Vec3{-1.0f, 0, 0});
        a.frames(1);
        a.tap("Punch");
        a.frames(30);
        ASSERT_FALSE(d.blows.empty());
        // Read after the blow has landed. A counter that raised the damage in the combo entry
        // itself would raise this number too and the comparison would fail, so the stronger blow
        // has to be a separate object.
        const int plain = a.pc->PunchCombo[0]->damage;
        EXPECT_EQ(d.blows[0]->damage > plain, c.counter);
        // ...and comes round a guard, a shield's front one included.
        EXPECT_EQ(d.blows[0]->DefenceOverride, c.counter);
    }
}

// The launcher lifts the enemy and each blow in the air uses up one of the cap. Eight tries are
// more than either cap, so the enemy must come down in both rows.
TEST(Juggle, BlowsInTheAirKeepALightEnemyUpToTheCap) {
    for (int cap : {1, 3}) {
        SCOPED_TRACE(cap);
        Arena a;
        EnemyAI& e = enemy(a, {-3.0f, 0, 0});
        EnemyReactions::of(e).juggleCap = cap;
        // Enough health that no blow here can kill the enemy and end the juggle early.
        health(e.object()).CurrentHp = 1000;
        auto launcher = std::make_shared<DamageObject>(1, a.fighter->ref());
        launcher->launches = true;
        launcher->knockDown = true;
        e.Hit(launcher);
        ASSERT_EQ(e.state(), UNITSTATE::AIR);
        int taken = 0;
        for (int i = 0; i < 8; ++i) {
            a.frames(24);
            const int before = health(e.object()).CurrentHp;
            e.Hit(std::make_shared<DamageObject>(1, a.fighter->ref()));
            // Counts a blow only if it cost health and the enemy is still in the air after it; one
            // that lands but lets it drop does not count.
            taken += health(e.object()).CurrentHp < before && e.state() == UNITSTATE::AIR ? 1 : 0;
        }
        EXPECT_EQ(taken, cap);
        EXPECT_NE(e.state(), UNITSTATE::AIR);
    }
}

TEST(Juggle, HeavyKindsAreNotLifted) {
    Arena a;
    EnemyAI& e = enemy(a, {-3.0f, 0, 0});
    e.kind.light = false;
    auto launcher = std::make_shared<DamageObject>(1, a.fighter->ref());
    launcher->launches = true;
    launcher->knockDown = true;
    e.Hit(launcher);
    // For a kind that is not light the launch is ignored, but the blow's knockDown still works, so
    // it falls without going up.
    EXPECT_EQ(e.state(), UNITSTATE::KNOCKDOWN);
}

TEST(Combo, CountsEachUnitStruckWithinTheGapAndABlowTakenEndsIt) {
    Arena a;
    EnemyAI& e1 = enemy(a, {-3.0f, 0, 3.0f});
    EnemyAI& e2 = enemy(a, {3.0f, 0, 3.0f});
    health(e1.object()).CurrentHp = 1000;
    health(e2.object()).CurrentHp = 1000;
    auto blow = [&] { return std::make_shared<DamageObject>(1, a.fighter->ref()); };
    // Two blows on two enemies in the same frame make 2: the count is of units struck, not of
    // swings.
    e1.Hit(blow());
    e2.Hit(blow());
    EXPECT_EQ(a.pc->combo(), 2);
    a.frames(80); // 1.33 s: still one chain
    e1.Hit(blow());
    EXPECT_EQ(a.pc->combo(), 3);
    // 95 frames are 1.58 s. The count falls to 0 by itself, with no blow needed to notice that the
    // gap has passed.
    a.frames(95); // past 1.5 s: over
    EXPECT_EQ(a.pc->combo(), 0);
    e2.Hit(blow());
    EXPECT_EQ(a.pc->combo(), 1);
    a.frames(40);
    e1.Hit(blow());
    EXPECT_EQ(a.pc->combo(), 2);
    a.pc->Hit(a.blow(1, &attacker(a, -1.0f)));
    EXPECT_EQ(a.pc->combo(), 0);
    // The best count outlives the chain that made it: 3 from the first chain, while the second
    // only reached 2.
    EXPECT_EQ(a.pc->bestCombo(), 3);
}

TEST(Guard, AnEnemyBreaksAGuardThatBlockedItThreeTimesInARow) {
    Arena a;
    EnemyAI& e = enemy(a, {-1.3f, 0, 0}, true);
    // With both chances at zero the enemy neither guards nor breaks a guard by luck, so only the
    // row of blocked blows can bring the break.
    e.kind.defendChance = 0.0f;
    e.kind.guardBreakChance = 0.0f;
    a.hold("Defend");
    HealthSystem& h = health(*a.fighter);
    const int full = h.CurrentHp;
    int swings = 0;
    bool striking = false;
    for (int i = 0; i < 60 * 30 && h.CurrentHp == full; ++i) {
        a.frames(1);
        const bool now = e.state() == UNITSTATE::PUNCH;
        // Counts a swing on the frame PUNCH begins, not on each frame it lasts. The loop stops
        // when health drops, or after 60 × 30 frames, 30 s.
        swings += now && !striking ? 1 : 0;
        striking = now;
    }
    EXPECT_LT(h.CurrentHp, full);
    EXPECT_EQ(swings, 4) << "three blocked, the fourth lands";
}

TEST(Revive, NoBlowLandsInTheGraceWhateverItsSize) {
    // The largest damage would kill at once if it came through, and each blow is a knockdown too,
    // so neither size nor weight gets past the grace.
    for (int damage : {1, 15, 100000}) {
        SCOPED_TRACE(damage);
        Arena a;
        a.pc->Hit(a.blow(100000, &attacker(a, -1.0f)));
        a.frames(10);
        ASSERT_TRUE(a.pc->isDead);
        a.world.send(a.fighter, messages::Revive);
        a.world.service<EnemyManager>().PlayerIsActive(); // as the revive flow lets the crowd go
        a.frames(5);
        HealthSystem& h = health(*a.fighter);
        const int full = h.CurrentHp;
        a.pc->Hit(a.blow(damage, &attacker(a, -1.0f), true));
        EXPECT_EQ(h.CurrentHp, full);
        // 180 frames are 3 s, more than the two seconds of grace that run on after the crowd is
        // let go.
        a.frames(60 * 3); // the grace is over: blows land again
        a.pc->Hit(a.blow(1, &attacker(a, -1.0f)));
        EXPECT_EQ(h.CurrentHp, full - 1);
    }
}
