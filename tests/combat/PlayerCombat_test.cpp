/*
 * Drives the fighter with scripted presses and blows, then reads back its state, combo counter,
 * health and log. The usual course is a fresh Arena, positions and fields set by hand, a press or
 * a blow, and then a counted number of frames at 60 to the second before the checks. Order
 * matters: a dummy has to stand in place before the punch meant for it, since a step that misses
 * ends the combo. The weapon tests follow an item from reach to hand to breaking, and the death
 * tests count frames up to the moment a panel shows.
 */
#include "brawler/EnemyManager.hpp"
#include "brawler/ScreenFader.hpp"
#include "brawler/ScreenManager.hpp"
#include "engine/store.hpp"
#include "fixture.hpp"
#include "level/EnemyWaveSystem.hpp"

#include <gtest/gtest.h>

TEST(PlayerCombat, StartFindsItsPartsAndLogsWhatIsMissing) {
    eng::World w;
    eng::Object& bare = w.create("bare");
    bare.add<PlayerCombat>();
    w.runFrame();
    EXPECT_TRUE(w.log().contains("No player animator found inside bare"));
    EXPECT_TRUE(w.log().contains("No playerState component found on bare"));
    EXPECT_TRUE(w.log().contains("No rigidbody component found on bare"));
    // A hit frame before any attack, and presses with nothing configured, do nothing.
    auto* pc = bare.get<PlayerCombat>();
    pc->CheckForHit();
    // Set by hand, so that being off the ground cannot be the reason the presses below do nothing.
    pc->isGrounded = true;
    pc->OnInputEvent("Punch", BUTTONSTATE::PRESS);
    pc->OnInputEvent("Kick", BUTTONSTATE::PRESS);
    EXPECT_EQ(pc->attackNum, 0);
    EXPECT_EQ(pc->lastAttack, nullptr);
}

// The dummy is needed because a miss would end the chain after step 0. The first tap starts step 0
// and the second is buffered and leads to step 1; the loop then taps on the frame it sees the
// counter change, so the third tap leads to step 2 and the fourth falls into the last step, where
// nothing is buffered. The bound of 200 frames ends the loop if a step never comes.
TEST(PlayerCombat, FourFastPunchesRunTheThreeStepsThenStop) {
    Arena a;
    Dummy& d = a.dummy({-1.0f, 0, 0});
    std::vector<int> steps;
    a.tap("Punch");
    EXPECT_EQ(a.state(), UNITSTATE::PUNCH);
    steps.push_back(a.pc->attackNum);
    a.tap("Punch"); // buffered
    EXPECT_TRUE(a.pc->continuePunchCombo);
    for (int i = 0; i < 200 && steps.size() < 3; ++i) {
        a.frames(1);
        if (a.pc->attackNum != steps.back()) {
            steps.push_back(a.pc->attackNum);
            a.tap("Punch");
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(a.pc->continuePunchCombo); // the press during the last step is not buffered
    a.frames(60);
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
    EXPECT_EQ(d.blows.size(), 3u);
}

// With no dummy, step 0 strikes nothing. The buffered second press then leads to no step 1, and
// lastAttackTime goes back to 0, so the third press starts again at step 0 instead of going on to
// 1.
TEST(PlayerCombat, AStepThatMissesDropsTheBufferAndTheWindow) {
    Arena a;
    a.tap("Punch");
    a.tap("Punch");
    a.frames(40);
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
    EXPECT_EQ(a.pc->attackNum, 0);
    EXPECT_EQ(a.pc->lastAttackTime, 0.0);
    a.tap("Punch");
    EXPECT_EQ(a.pc->attackNum, 0);
}

TEST(PlayerCombat, TheComboWindowDecidesWhetherTheCountGoesOn) {
    // The window runs from the first press for the step's duration plus its reset time, 1.0 + 0.5
    // = 1.5 s. Presses at 1.1 and 1.4 s therefore go on to step 1, while those at 1.6 and 2.0 s
    // begin again at 0.
    for (auto [seconds, expected] : {std::pair{1.1, 1}, {1.4, 1}, {1.6, 0}, {2.0, 0}}) {
        Arena a;
        a.dummy({-1.0f, 0, 0});
        auto& rec = *a.pc->PunchCombo[0];
        rec.duration = 1.0f;
        rec.comboResetTime = 0.5f;
        a.tap("Punch");
        // The tap itself takes two frames, which are taken off to measure from press to press: 1.1
        // s is 66 frames, so 64 are left to run.
        a.frames(static_cast<int>(seconds * 60) - 2);
        a.tap("Punch");
        EXPECT_EQ(a.pc->attackNum, expected) << seconds;
    }
}

TEST(PlayerCombat, AKickAfterAPunchSharesTheCounterUnlessTheChainResets) {
    // Punches and kicks count on one attackNum. After punch step 0 the kick is step 1, or step 0
    // when the change of combo resets the chain.
    for (bool reset : {false, true}) {
        Arena a;
        a.dummy({-1.0f, 0, 0});
        a.pc->resetComboChainOnChangeCombo = reset;
        a.tap("Punch");
        a.frames(30);
        a.tap("Kick");
        EXPECT_EQ(a.state(), UNITSTATE::KICK);
        EXPECT_EQ(a.pc->attackNum, reset ? 0 : 1);
    }
}

TEST(PlayerCombat, AMissingKickEntryDoesNothing) {
    Arena a;
    a.dummy({-1.0f, 0, 0});
    a.pc->KickCombo.resize(1);
    a.tap("Kick");
    a.frames(40);
    // The table is now empty, so no value of the counter has an entry, and the press must be
    // dropped without an element being read.
    a.pc->KickCombo.clear();
    a.tap("Kick"); // outside the window: step 0, which is missing
    EXPECT_NE(a.state(), UNITSTATE::KICK);
}

TEST(PlayerCombat, GuardWhileRunningStopsAndReleasesToIdle) {
    Arena a;
    a.hold("Left");
    a.hold("Run");
    a.frames(20);
    EXPECT_EQ(a.state(), UNITSTATE::RUN);
    // Left and Run stay held during the guard, so the standstill checked below comes from the
    // guard and not from released controls.
    a.hold("Defend");
    a.frames(3);
    EXPECT_EQ(a.state(), UNITSTATE::DEFEND);
    EXPECT_FALSE(a.pc->animator->GetAnimatorBool("Run"));
    EXPECT_NEAR(a.fighter->get<eng::Body>()->velocity.x, 0.0f, 1e-4f);
    a.release("Defend");
    a.release("Left");
    a.release("Run");
    a.frames(2);
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
}

TEST(PlayerCombat, DirectionInputSetsTheFacingOnlyInMovementStates) {
    Arena a;
    // The rows share one fighter and depend on their order: a zero x keeps the facing left by the
    // row before, which is Right at the start and Left in the third row. The last row must end on
    // Right, so that the Left input during the punch below would show if it were obeyed.
    for (auto [x, want] : {std::pair{0.0f, DIRECTION::Right},
                           {-1.0f, DIRECTION::Left},
                           {0.0f, DIRECTION::Left},
                           {0.3f, DIRECTION::Right}}) {
        a.pc->OnDirectionInputEvent({x, 0.0f}, false);
        EXPECT_EQ(a.pc->currentDirection, want) << x;
    }
    a.fighter->get<UnitState>()->SetState(UNITSTATE::PUNCH);
    a.pc->OnDirectionInputEvent({-1.0f, 0.0f}, false);
    EXPECT_EQ(a.pc->currentDirection, DIRECTION::Right);
}

TEST(PlayerCombat, OnlyTheLastVelocityBeforeAPhysicsStepArrives) {
    Arena a;
    // The second call replaces the first and does not add to it: the body gets (0, 0, 2), not (1,
    // 0, 2).
    a.pc->SetVelocity({1, 0, 0});
    a.pc->SetVelocity({0, 0, 2});
    a.pc->onPhysicsStepForTest();
    EXPECT_EQ(a.fighter->get<eng::Body>()->velocity, (eng::Vec3{0, 0, 2}));
}

TEST(PlayerCombat, HealthAtZeroHoldsTheTimeScaleAtOne) {
    Arena a;
    // Health is set directly, with no blow and no death message, so the frame update alone must
    // bring the scale back from 0 to 1.
    a.fighter->get<HealthSystem>()->CurrentHp = 0;
    a.world.setTimeScale(0.0f);
    a.frames(1);
    EXPECT_EQ(a.world.timeScale(), 1.0f);
}

TEST(PlayerCombat, ThreeLightBlowsInASeriesKnockDownAndTheFighterStandsUp) {
    Arena a;
    eng::Object& enemy = a.world.create("attacker");
    enemy.setPosition({-2, 0, 0});
    std::vector<UNITSTATE> after;
    for (int i = 0; i < 3; ++i) {
        a.pc->Hit(a.blow(5, &enemy));
        // The state is read straight after the blow, before frames run, because the reaction is
        // set within Hit. The half second that follows is long enough for the next blow to be
        // accepted and short enough for it to count in the same series.
        after.push_back(a.state());
        a.frames(30);
    }
    EXPECT_EQ(after, (std::vector<UNITSTATE>{UNITSTATE::HIT, UNITSTATE::HIT, UNITSTATE::KNOCKDOWN}));
    bool knocked = false;
    bool airborne = false;
    bool stood = false;
    // The flags latch, since each phase passes and is gone by the end. Idle alone does not end the
    // loop; standing up must have been seen first. The third blow's 30 frames have already run, so
    // the height is sampled from half a second after it.
    for (int i = 0; i < 300 && !(stood && a.state() == UNITSTATE::IDLE); ++i) {
        a.frames(1);
        knocked = knocked || a.state() == UNITSTATE::KNOCKDOWN;
        airborne = airborne || a.fighter->position().y > 0.3f;
        stood = stood || a.state() == UNITSTATE::STANDUP;
    }
    EXPECT_TRUE(knocked);
    EXPECT_TRUE(airborne);
    EXPECT_TRUE(stood);
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
    EXPECT_GT(a.fighter->position().x, 0.5f); // thrown away from the attacker on its -X side
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 20 - 15);
}

TEST(PlayerCombat, BlowsTooSoonAreIgnoredAndBlockedBlowsDoNotCount) {
    Arena a;
    eng::Object& enemy = a.world.create("attacker");
    enemy.setPosition({-2, 0, 0}); // in front: the fighter faces -X
    a.pc->Hit(a.blow(2, &enemy));
    a.frames(6); // 0.1 s
    a.pc->Hit(a.blow(2, &enemy));
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 18);
    a.frames(60);
    a.hold("Defend");
    a.frames(2);
    ASSERT_EQ(a.state(), UNITSTATE::DEFEND);
    // Blocked blows must leave this time alone. If they moved it, the overriding blow, one frame
    // after the last of them, would be refused as too soon and health would stay at 18 instead of
    // falling to 16.
    const double last = a.pc->LastHitTime;
    for (int i = 0; i < 3; ++i) {
        a.pc->Hit(a.blow(2, &enemy));
        a.frames(1);
    }
    EXPECT_EQ(a.pc->LastHitTime, last);
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 18);
    auto over = a.blow(2, &enemy);
    over->DefenceOverride = true;
    a.pc->Hit(over);
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 16);
}

TEST(PlayerCombat, DeathByHealthShowsTheReviveOfferAfterThreeAndAHalfSeconds) {
    Arena a;
    eng::Object& ui = a.world.create("ui");
    eng::Object& revive = a.world.create("revivepanel", &ui);
    eng::Object& fader = a.world.create("fader", &ui);
    auto& sm = ui.add<ScreenManager>();
    sm.UIMenus = {{"revivepanel", revive.ref(), false}};
    sm.UI_fader = &fader.add<ScreenFader>();
    revive.setActive(false);
    a.frames(1);
    // This flag is static and outlives a test's world, so it is cleared here to make sure that the
    // true value below comes from this death.
    EnemyWaveSystem::levelcom = false;
    a.pc->Hit(a.blow(1000, nullptr));
    EXPECT_TRUE(a.pc->isDead);
    EXPECT_TRUE(EnemyWaveSystem::levelcom);
    EXPECT_TRUE(a.world.log().contains("deathison"));
    // 3.5 s are 210 frames: the panel is still hidden after 209 and shows on the next one.
    a.frames(209);
    EXPECT_FALSE(sm.showing("revivepanel"));
    a.frames(1);
    EXPECT_TRUE(sm.showing("revivepanel"));
    // Attack input is ignored while dead; a revive brings the fighter back.
    a.tap("Punch");
    EXPECT_NE(a.state(), UNITSTATE::PUNCH);
    a.world.send(a.fighter, "Revive");
    EXPECT_FALSE(a.pc->isDead);
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 20);
}

#include "combat/WeaponPickup.hpp"

namespace {
// Stands in for the level play manager: counts the punch-hint messages.
class HintCounter : public eng::Component {
public:
    int shown = 0;
    int hidden = 0;
    void on(eng::Object*) { ++shown; }
    void off(eng::Object*) { ++hidden; }
    // Messages reach on and off through the names bound in this table, which must match the sent
    // names exactly. It is static, so it is built once and shared by all instances.
    const eng::MethodTable* methods() const override {
        static const eng::MethodTable t = eng::Methods<HintCounter>()
                                              .on("fakepunchactive", &HintCounter::on)
                                              .on("fakepunchdeeeactive", &HintCounter::off)
                                              .build();
        return &t;
    }
};

// Each call makes a new weapon and damage object, so wear in one test cannot reach another. A
// swing lasts 0.5 s, or 30 frames, which the tests' waits of 40 frames outlast. The hit and break
// sounds differ so that a swap between them can be seen.
WeaponPtr bat(DEGENERATETYPE wear, int uses) {
    auto w = std::make_shared<Weapon>();
    w->weaponName = "bat";
    w->degenerateType = wear;
    w->setTimesToUse(uses);
    w->damageObject = std::make_shared<DamageObject>(20, eng::ObjectRef{});
    w->damageObject->animTrigger = "Swing";
    w->damageObject->duration = 0.5f;
    w->damageObject->CollSize = 1.2f;
    w->damageObject->collDistance = 0.9f;
    w->damageObject->collHeight = 1.0f;
    w->damageObject->hitSFX = "hit";
    w->breakSound = "weapon_break";
    return w;
}
} // namespace

TEST(Weapons, APickupInReachIsTakenByAPunchAndWearsOutByUse) {
    Arena a;
    eng::Object& ui = a.world.create("ui");
    ui.setTag("UI");
    auto& hints = ui.add<HintCounter>();
    eng::Object& item = a.world.create("pickup");
    item.setPosition({-3, 0, 0});
    auto& pick = item.add<WeaponPickup>();
    pick.weapon = bat(DEGENERATETYPE::DEGENERATEONUSE, 3);
    a.frames(2);
    EXPECT_EQ(hints.shown, 0);
    a.fighter->setPosition({-2.5f, 0, 0});
    a.frames(2);
    // Two frames in reach give one message: the hint is sent on coming into reach, not on each
    // frame there.
    EXPECT_EQ(hints.shown, 1);
    EXPECT_EQ(a.pc->itemInRange.get(), &item);
    a.tap("Punch");
    EXPECT_EQ(a.state(), UNITSTATE::PICKUPITEM);
    a.frames(30);
    ASSERT_NE(a.pc->GetCurrentWeapon(), nullptr);
    EXPECT_FALSE(a.pc->itemInRange);
    EXPECT_GE(hints.hidden, 1);
    // Three uses give three swings. The check at the top of each round shows that the bat is still
    // held before its last use, and it is gone only after the third.
    for (int swing = 0; swing < 3; ++swing) {
        ASSERT_NE(a.pc->GetCurrentWeapon(), nullptr) << swing;
        a.tap("Punch");
        EXPECT_EQ(a.state(), UNITSTATE::USEWEAPON);
        a.frames(40);
    }
    EXPECT_EQ(a.pc->GetCurrentWeapon(), nullptr);
}

TEST(Weapons, AHitWornWeaponBreaksOnTheSwingWithOneUseLeft) {
    Arena a;
    a.pc->equipWeapon(bat(DEGENERATETYPE::DEGENERATEONHIT, 3));
    a.tap("Punch"); // misses: no wear
    a.frames(40);
    EXPECT_EQ(a.pc->GetCurrentWeapon()->timesToUse(), 3);
    Dummy& d = a.dummy({-1.0f, 0, 0});
    a.tap("Punch"); // strikes at the swing's hit frame
    a.frames(40);
    EXPECT_EQ(a.pc->GetCurrentWeapon()->timesToUse(), 2);
    a.tap("Punch");
    a.frames(40);
    EXPECT_EQ(a.pc->GetCurrentWeapon()->timesToUse(), 1);
    // The hit that leaves one use also puts the break sound in place of the hit sound, ready for
    // the final swing.
    EXPECT_EQ(a.pc->GetCurrentWeapon()->damageObject->hitSFX, "weapon_break");
    a.tap("Punch"); // one use left: this swing breaks it, struck or not
    a.frames(40);
    EXPECT_EQ(a.pc->GetCurrentWeapon(), nullptr);
    // Four swings but three blows, as the first was made before the dummy existed.
    EXPECT_EQ(d.blows.size(), 3u);
}

TEST(Weapons, AZeroUseWeaponBreaksAfterItsFirstSwingAndABlowCancelsAPickup) {
    Arena a;
    a.pc->equipWeapon(bat(DEGENERATETYPE::DEGENERATEONUSE, 0));
    a.tap("Punch");
    a.frames(40);
    EXPECT_EQ(a.pc->GetCurrentWeapon(), nullptr);

    eng::Object& item = a.world.create("pickup");
    item.setPosition({-0.5f, 0, 0});
    item.add<WeaponPickup>().weapon = bat(DEGENERATETYPE::DEGENERATEONUSE, 3);
    a.frames(62); // past the last counted hit's threshold
    ASSERT_TRUE(a.pc->itemInRange);
    a.tap("Punch");
    ASSERT_EQ(a.state(), UNITSTATE::PICKUPITEM);
    eng::Object& enemy = a.world.create("attacker");
    enemy.setPosition({-2, 0, 0});
    a.fighter->get<UnitState>()->SetState(UNITSTATE::IDLE); // the pickup is not a hitable state
    a.pc->Hit(a.blow(1, &enemy));
    // The pickup test above has its weapon in hand after this same wait, so empty hands here mean
    // the blow cancelled the pickup, not that it is still under way.
    a.frames(30);
    EXPECT_EQ(a.pc->GetCurrentWeapon(), nullptr);
    EXPECT_TRUE(item.activeSelf() && !item.destroying());
}

TEST(Weapons, TwoPickupsInReachLeaveTheLastReported) {
    Arena a;
    eng::Object& one = a.world.create("one");
    one.setPosition({-0.3f, 0, 0});
    one.add<WeaponPickup>().weapon = bat(DEGENERATETYPE::DEGENERATEONUSE, 1);
    eng::Object& two = a.world.create("two");
    two.setPosition({0.4f, 0, 0});
    two.add<WeaponPickup>().weapon = bat(DEGENERATETYPE::DEGENERATEONUSE, 1);
    a.frames(2);
    EXPECT_EQ(a.pc->itemInRange.get(), &two);
    // The fighter is now 1.4 from two and 0.7 from one. Since one does not report itself again
    // while it stays in reach, nothing refills itemInRange once two clears it.
    a.fighter->setPosition({-1.0f, 0, 0}); // out of two's reach, still in one's
    a.frames(2);
    EXPECT_FALSE(a.pc->itemInRange); // leaving the last one reported clears it
}

namespace {
// Builds a menu with both end panels hidden and runs a frame, so it must be made before any frame
// counting starts. The world owns the manager, so sm is valid only as long as the Arena lives.
struct Screens {
    ScreenManager* sm;
    explicit Screens(Arena& a) {
        eng::Object& ui = a.world.create("ui");
        eng::Object& revive = a.world.create("revivepanel", &ui);
        eng::Object& over = a.world.create("GameOver", &ui);
        eng::Object& fader = a.world.create("fader", &ui);
        sm = &ui.add<ScreenManager>();
        sm->UIMenus = {{"revivepanel", revive.ref(), false}, {"GameOver", over.ref(), false}};
        sm->UI_fader = &fader.add<ScreenFader>();
        revive.setActive(false);
        over.setActive(false);
        a.frames(1);
    }
};
} // namespace

TEST(PlayerDeath, ATimeOutShowsGameOverAfterThreeAndAHalfSecondsWithTheFighterStanding) {
    Arena a;
    Screens s(a);
    a.world.store().write(keys::duetotime, 1);
    a.world.send(a.fighter, "Deathbytime");
    EXPECT_TRUE(a.world.log().contains("deathbytime"));
    EXPECT_FALSE(a.pc->isDead);
    EXPECT_FALSE(a.world.service<EnemyManager>().aiEnabled());
    a.frames(209);
    EXPECT_FALSE(s.sm->showing("GameOver"));
    a.frames(1);
    EXPECT_TRUE(s.sm->showing("GameOver"));
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
}

TEST(PlayerDeath, ADeathReplacesTheTimeOutAndASecondDeathChangesNothing) {
    Arena a;
    Screens s(a);
    a.world.send(a.fighter, "Deathbytime");
    a.frames(60);
    a.pc->Hit(a.blow(1000, nullptr));
    a.world.send(a.fighter, "Death");
    EXPECT_EQ(a.world.log().count("deathison"), 1u);
    // The time-out had 150 of its 210 frames left when the blow fell, so 300 more would bring up
    // both panels if the death had not cancelled the first wait.
    a.frames(300);
    EXPECT_TRUE(s.sm->showing("revivepanel"));
    EXPECT_FALSE(s.sm->showing("GameOver"));
}
