/*
 * Drives a player's fighter frame by frame in a small world and checks what it makes of input,
 * blows, weapons, jumps and death. Two cases use a bare world; the others build an Arena, feed its
 * fighter with tap, hold and release, messages or a direct Hit, then run frames and read back
 * state, position, health or the blows a Dummy recorded. A frame is 1/60 s, so the frame counts
 * stand for delays and windows. A state read straight after a call shows its immediate effect, and
 * one read after frames shows where its routines have led. Each case has its own world, so nothing
 * carries over.
 */
#include "brawler/enemy_roster.hpp"
#include "brawler/screen_fader.hpp"
#include "brawler/screen_manager.hpp"
#include "combat/fighter_events.hpp"
#include "engine/store.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

// The controller looks for its parts when the first frame runs, so the log is read only after
// runFrame. A missing part is logged and not fatal: the calls further down must return quietly
// with no animator, state or body to work on.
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
    // With this flag set, being off the ground cannot be the reason the presses do nothing.
    pc->isGrounded = true;
    pc->OnInputEvent("Punch", BUTTONSTATE::PRESS);
    pc->OnInputEvent("Kick", BUTTONSTATE::PRESS);
    EXPECT_EQ(pc->attackNum, 0);
    EXPECT_EQ(pc->lastAttack, nullptr);
}

// A press during a step is kept and starts the next step when that one ends. The last step, 2, has
// no successor, so a press there is dropped instead of wrapping round to step 0.
TEST(PlayerCombat, FourFastPunchesRunTheThreeStepsThenStop) {
    Arena a;
    Dummy& d = a.dummy({-1.0f, 0, 0});
    std::vector<int> steps;
    a.tap("Punch");
    EXPECT_EQ(a.state(), UNITSTATE::PUNCH);
    steps.push_back(a.pc->attackNum);
    a.tap("Punch"); // buffered
    EXPECT_TRUE(a.pc->continuePunchCombo);
    // Waits for attackNum to change, not for a fixed time, so the next press falls early in the
    // new step. If the chain stalls, the limit of 200 frames ends the loop and the comparison of
    // steps fails.
    for (int i = 0; i < 200 && steps.size() < 3; ++i) {
        a.frames(1);
        if (a.pc->attackNum != steps.back()) {
            steps.push_back(a.pc->attackNum);
            // This also runs on reaching step 2, which makes four presses in all: one starts step
            // 0, one is buffered in it, one comes in step 1 and one in step 2.
            a.tap("Punch");
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(a.pc->continuePunchCombo); // the press during the last step is not buffered
    a.frames(60);
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
    // Four presses, three blows: each step strikes the dummy once and the last press adds nothing.
    EXPECT_EQ(d.blows.size(), 3u);
}

// There is no dummy, so step 0 strikes nothing and the buffered press is thrown away.
// lastAttackTime goes back to 0.0, which shuts the combo window, so the next punch is step 0 again
// and not step 1.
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
    // The window is the step's duration plus comboResetTime, 1.0 + 0.5 = 1.5 s. The row of 1.4
    // runs 84 - 2 = 82 frames, about 1.37 s, and the count goes on to 1. The row of 1.6 runs 94
    // frames, about 1.57 s, and the count starts at 0 again.
    for (auto [seconds, expected] : {std::pair{1.1, 1}, {1.4, 1}, {1.6, 0}, {2.0, 0}}) {
        Arena a;
        // The first punch needs something to strike: a miss shuts the window at once, whatever the
        // times below say.
        a.dummy({-1.0f, 0, 0});
        auto& rec = *a.pc->PunchCombo[0];
        rec.duration = 1.0f;
        rec.comboResetTime = 0.5f;
        a.tap("Punch");
        a.frames(static_cast<int>(seconds * 60) - 2);
        a.tap("Punch");
        EXPECT_EQ(a.pc->attackNum, expected) << seconds;
    }
}

// Punches and kicks count on the same attackNum. The punch is step 0, so a kick within the window
// is step 1 of the kicks; with the reset on, the change from punch to kick puts the count back and
// the kick is step 0.
TEST(PlayerCombat, AKickAfterAPunchSharesTheCounterUnlessTheChainResets) {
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
    // The list is emptied after a real kick, so the next press asks for an entry that is not
    // there. It must leave the state alone and not index into the empty vector.
    a.pc->KickCombo.clear();
    a.tap("Kick"); // outside the window: step 0, which is missing
    EXPECT_NE(a.state(), UNITSTATE::KICK);
}

// The guard wins over movement: Left and Run are still held when it goes up, yet the run flag is
// cleared and the body's X velocity drops to zero.
TEST(PlayerCombat, GuardWhileRunningStopsAndReleasesToIdle) {
    Arena a;
    a.hold("Left");
    a.hold("Run");
    a.frames(20);
    EXPECT_EQ(a.state(), UNITSTATE::RUN);
    a.hold("Defend");
    a.frames(3);
    EXPECT_EQ(a.state(), UNITSTATE::DEFEND);
    EXPECT_FALSE(a.pc->animator->GetAnimatorBool("Run"));
    EXPECT_NEAR(a.fighter->get<eng::Body>()->velocity.x, 0.0f, 1e-4f);
    a.release("Defend");
    // Left has to be let go as well, or the fighter would set off again instead of coming to IDLE.
    a.release("Left");
    a.release("Run");
    a.frames(2);
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
}

TEST(PlayerCombat, DirectionInputSetsTheFacingOnlyInMovementStates) {
    Arena a;
    // The rows share one fighter, so their order matters: an x of 0 keeps whatever the row before
    // left. It starts Right, -1 turns it Left, 0 keeps Left, and 0.3 turns it Right, so a partial
    // tilt is enough.
    for (auto [x, want] : {std::pair{0.0f, DIRECTION::Right},
                           {-1.0f, DIRECTION::Left},
                           {0.0f, DIRECTION::Left},
                           {0.3f, DIRECTION::Right}}) {
        a.pc->OnDirectionInputEvent({x, 0.0f}, false);
        EXPECT_EQ(a.pc->currentDirection, want) << x;
    }
    // PUNCH is not a movement state, so the -1 that turned the fighter above is ignored and it
    // keeps the Right of the last row.
    a.fighter->get<UnitState>()->SetState(UNITSTATE::PUNCH);
    a.pc->OnDirectionInputEvent({-1.0f, 0.0f}, false);
    EXPECT_EQ(a.pc->currentDirection, DIRECTION::Right);
}

// SetVelocity keeps a single pending value that the physics step hands to the body. A second call
// replaces the first and does not add to it: the body gets {0, 0, 2}, not {1, 0, 2}.
TEST(PlayerCombat, OnlyTheLastVelocityBeforeAPhysicsStepArrives) {
    Arena a;
    a.pc->SetVelocity({1, 0, 0});
    a.pc->SetVelocity({0, 0, 2});
    a.pc->onPhysicsStepForTest();
    EXPECT_EQ(a.fighter->get<eng::Body>()->velocity, (eng::Vec3{0, 0, 2}));
}

// Frames go on running at a time scale of 0, and one of them is enough for a fighter without
// health to put the scale back to 1.
TEST(PlayerCombat, HealthAtZeroHoldsTheTimeScaleAtOne) {
    Arena a;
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
        // The state is read straight after each Hit, before a frame runs, so the list holds what
        // each blow did and not what its recovery led to.
        a.pc->Hit(a.blow(5, &enemy));
        after.push_back(a.state());
        // 30 frames are 0.5 s: long enough for the next blow to be counted, short enough to keep
        // the three in one series.
        a.frames(30);
    }
    EXPECT_EQ(after, (std::vector<UNITSTATE>{UNITSTATE::HIT, UNITSTATE::HIT, UNITSTATE::KNOCKDOWN}));
    bool knocked = false;
    bool airborne = false;
    bool stood = false;
    // IDLE alone does not prove that the fighter got up, so the loop ends only once STANDUP has
    // been seen too. The flags latch, because each of these states has passed by the time they are
    // checked. The limit is 300 frames, 5 s.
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
    // The blow that knocks down costs health like the two before it: 3 × 5 = 15 of the 20.
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 20 - 15);
}

TEST(PlayerCombat, BlowsTooSoonAreIgnoredAndBlockedBlowsDoNotCount) {
    Arena a;
    eng::Object& enemy = a.world.create("attacker");
    enemy.setPosition({-2, 0, 0}); // in front: the fighter faces -X
    a.pc->Hit(a.blow(2, &enemy));
    a.frames(6); // 0.1 s
    // Only 0.1 s after the first blow, this one is dropped whole: health is 20 - 2 = 18, not 16.
    a.pc->Hit(a.blow(2, &enemy));
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 18);
    a.frames(60);
    a.hold("Defend");
    a.frames(2);
    ASSERT_EQ(a.state(), UNITSTATE::DEFEND);
    const double last = a.pc->LastHitTime;
    // Three counted blows would make a knockdown series. Blocked ones must leave both the health
    // and LastHitTime as they were, so they neither build a series nor start the wait before the
    // next blow can land.
    for (int i = 0; i < 3; ++i) {
        a.pc->Hit(a.blow(2, &enemy));
        a.frames(1);
    }
    EXPECT_EQ(a.pc->LastHitTime, last);
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 18);
    auto over = a.blow(2, &enemy);
    // The override goes through the raised guard, 18 - 2 = 16. It lands right behind the blocked
    // blows because those did not move LastHitTime.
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
    // The level hears of the death through the seam it fills in when it starts.
    int told = 0;
    a.world.service<FighterEvents>().diedOfHealth = [&] { ++told; };
    a.pc->Hit(a.blow(1000, nullptr));
    // Hit carries the death out before it returns: the flag, the callback and the log line are all
    // there without a frame in between.
    EXPECT_TRUE(a.pc->isDead);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(a.world.log().contains("deathison"));
    // The panel is due 3.5 s after the death, 3.5 × 60 = 210 frames, so it is still hidden at 209
    // and showing one frame later.
    a.frames(209);
    EXPECT_FALSE(sm.showing("revivepanel"));
    a.frames(1);
    EXPECT_TRUE(sm.showing("revivepanel"));
    // Attack input is ignored while dead; a revive brings the fighter back.
    a.tap("Punch");
    EXPECT_NE(a.state(), UNITSTATE::PUNCH);
    // The message is handled before send returns, so the flag and the full health of 20 can be
    // checked at once.
    a.world.send(a.fighter, messages::Revive);
    EXPECT_FALSE(a.pc->isDead);
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 20);
}

#include "combat/weapon_pickup.hpp"

namespace {
// Stands in for the level play manager: counts the punch-hint messages.
class HintCounter : public eng::Component {
public:
    int shown = 0;
    int hidden = 0;
    void on(eng::Object*) { ++shown; }
    void off(eng::Object*) { ++hidden; }
    const eng::MethodTable* methods() const override {
        // Built on the first call and kept for the life of the program, so the address returned
        // stays valid. Both handlers ignore the object that comes with the message and only count.
        static const eng::MethodTable t = eng::Methods<HintCounter>()
                                              .handle(messages::showPunchHint, &HintCounter::on)
                                              .handle(messages::hidePunchHint, &HintCounter::off)
                                              .build();
        return &t;
    }
};

// Makes a new weapon with its own damage object on every call, so wear on one bat cannot show on
// another. The wear kind decides whether a swing or a landed blow uses it up, and the damage
// object names no attacker.
WeaponPtr bat(DEGENERATETYPE wear, int uses) {
    auto w = std::make_shared<Weapon>();
    w->weaponName = "bat";
    w->degenerateType = wear;
    w->setTimesToUse(uses);
    w->damageObject = std::make_shared<DamageObject>(20, eng::ObjectRef{});
    w->damageObject->animTrigger = clips::Swing;
    w->damageObject->duration = 0.5f;
    w->damageObject->CollSize = 1.2f;
    w->damageObject->collDistance = 0.9f;
    w->damageObject->collHeight = 1.0f;
    // Differs from breakSound on purpose of the checks: when the weapon is about to break its
    // hitSFX becomes the break sound, and the change can be seen.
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
    // From 0 the pickup at -3 is out of reach; from here it is half a unit away. The hint comes on
    // entering the reach and not on each frame inside it, so two frames still count 1.
    a.fighter->setPosition({-2.5f, 0, 0});
    a.frames(2);
    EXPECT_EQ(hints.shown, 1);
    EXPECT_EQ(a.pc->itemInRange.get(), &item);
    // The same input that punches takes the item when one is in range, so the state is PICKUPITEM
    // and no attack starts.
    a.tap("Punch");
    EXPECT_EQ(a.state(), UNITSTATE::PICKUPITEM);
    a.frames(30);
    ASSERT_NE(a.pc->GetCurrentWeapon(), nullptr);
    EXPECT_FALSE(a.pc->itemInRange);
    EXPECT_GE(hints.hidden, 1);
    // With wear by use, a swing costs one use though nothing is struck: 3, 2, 1, gone. A swing
    // lasts 0.5 s, 30 frames, so 40 let it finish before the next press.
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
    // Added only after the first swing, so that swing had nothing to strike. From here on each
    // swing lands.
    Dummy& d = a.dummy({-1.0f, 0, 0});
    a.tap("Punch"); // strikes at the swing's hit frame
    a.frames(40);
    EXPECT_EQ(a.pc->GetCurrentWeapon()->timesToUse(), 2);
    a.tap("Punch");
    a.frames(40);
    EXPECT_EQ(a.pc->GetCurrentWeapon()->timesToUse(), 1);
    // The blow that brings the weapon down to one use swaps the damage object's hit sound for
    // breakSound, so the next blow, the last, is heard as the break.
    EXPECT_EQ(a.pc->GetCurrentWeapon()->damageObject->hitSFX, "weapon_break");
    a.tap("Punch"); // one use left: this swing breaks it, struck or not
    a.frames(40);
    EXPECT_EQ(a.pc->GetCurrentWeapon(), nullptr);
    // The swing that breaks the weapon still deals its blow: three swings since the dummy came,
    // three blows.
    EXPECT_EQ(d.blows.size(), 3u);
}

TEST(Weapons, AZeroUseWeaponBreaksAfterItsFirstSwingAndABlowCancelsAPickup) {
    Arena a;
    // Zero uses do not stop the first swing and do not run below zero into a weapon that lasts: it
    // is gone once that swing is over.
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
    // The blow arrives while the pickup is still under way and must call it off. After 30 frames
    // the item would otherwise be in hand, as in the case of the pickup in reach; here the hand is
    // empty and the item still lies there, active.
    a.pc->Hit(a.blow(1, &enemy));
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
    // The fighter is now 0.7 from the first pickup and 1.4 from the second. itemInRange is a
    // single slot, and the first does not report again while the fighter stays in its reach, so
    // the slot ends up empty and not back on the first.
    a.fighter->setPosition({-1.0f, 0, 0}); // out of two's reach, still in one's
    a.frames(2);
    EXPECT_FALSE(a.pc->itemInRange); // leaving the last one reported clears it
}

namespace {
// Adds the two panels a death or time-out can bring up, both hidden, and runs a frame so that the
// manager starts. Build it after the Arena and before the death. sm points to a component that the
// arena's world owns, so it must not be used once the arena is gone.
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

// Running out of time is not a death: isDead stays false and the fighter stays IDLE, though the
// enemies' AI goes off at once. GameOver follows the same 210 frames as the revive panel.
TEST(PlayerDeath, ATimeOutShowsGameOverAfterThreeAndAHalfSecondsWithTheFighterStanding) {
    Arena a;
    Screens s(a);
    a.world.store().write(keys::timeRanOut, 1);
    a.world.send(a.fighter, messages::Deathbytime);
    EXPECT_TRUE(a.world.log().contains("deathbytime"));
    EXPECT_FALSE(a.pc->isDead);
    EXPECT_FALSE(a.world.service<EnemyManager>().aiEnabled());
    a.frames(209);
    EXPECT_FALSE(s.sm->showing("GameOver"));
    a.frames(1);
    EXPECT_TRUE(s.sm->showing("GameOver"));
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
}

// The time-out has GameOver on its way when, 60 frames in, the death starts its own wait and
// cancels that one. The extra Death message finds the fighter dead already and logs nothing. After
// 300 more frames both waits would be over, so a hidden GameOver shows that it was cancelled.
TEST(PlayerDeath, ADeathReplacesTheTimeOutAndASecondDeathChangesNothing) {
    Arena a;
    Screens s(a);
    a.world.send(a.fighter, messages::Deathbytime);
    a.frames(60);
    a.pc->Hit(a.blow(1000, nullptr));
    a.world.send(a.fighter, messages::Death);
    EXPECT_EQ(a.world.log().count("deathison"), 1u);
    a.frames(300);
    EXPECT_TRUE(s.sm->showing("revivepanel"));
    EXPECT_FALSE(s.sm->showing("GameOver"));
}

#include "brawler/unit_movement.hpp"

namespace {
// The fighter's way through one jump: how high it got, how long it was off the ground (in
// frames of 1/60 s) and the states it passed through.
struct JumpTrace {
    float top = 0.0f;
    int airFrames = 0;
    std::vector<UNITSTATE> states;
};

// Presses Jump and samples the fighter after each frame until it is down and idle, for 240 frames
// at most. The callback may be left out; it runs before each frame with an index from 0, so input
// given there acts in that same frame.
JumpTrace jump(Arena& a, const std::function<void(int frame)>& during = {}) {
    JumpTrace t;
    a.tap("Jump");
    for (int i = 0; i < 240; ++i) {
        if (during) {
            during(i);
        }
        a.frames(1);
        const float y = a.fighter->position().y;
        t.top = std::max(t.top, y);
        t.airFrames += y > 0.02f ? 1 : 0;
        // A state is noted only when it differs from the last one, so the list gives the order of
        // the states and not one entry per frame.
        if (t.states.empty() || t.states.back() != a.state()) {
            t.states.push_back(a.state());
        }
        // The first frames are passed over so that the trace cannot end on the ground before
        // take-off.
        if (i > 10 && y <= 0.02f && a.state() == UNITSTATE::IDLE) {
            break;
        }
    }
    return t;
}
} // namespace

TEST(Jump, TheFighterRisesToItsJumpHeightAndLandsAfterItsTimeInTheAir) {
    Arena a;
    auto* move = a.fighter->get<UnitMovement>();
    const float g = 9.81f;
    const float v = move->jumpSpeed();
    // A body thrown up at v rises v² / 2g, so the take-off speed must follow from jumpHeight and
    // gravity. Changing gravity alone would break this line and the two measured checks after it.
    EXPECT_NEAR(v * v / (2.0f * g), move->jumpHeight, 1e-3f);
    const JumpTrace t = jump(a);
    EXPECT_NEAR(t.top, move->jumpHeight, 0.1f * move->jumpHeight);
    // 2v/g in the air, to within a few frames of the physics steps.
    EXPECT_NEAR(static_cast<float>(t.airFrames) / 60.0f, 2.0f * v / g, 0.08f);
    EXPECT_EQ(t.states, (std::vector<UNITSTATE>{UNITSTATE::JUMPING, UNITSTATE::LAND, UNITSTATE::IDLE}));
}

// The dummies stand at the same X on either side in depth, so one box takes in both. However long
// the kick lasts, neither may be struck twice.
TEST(Jump, AJumpKickStrikesEachUnitInItsBoxOnceAndEndsOnLanding) {
    Arena a;
    Dummy& one = a.dummy({-0.9f, 0, -0.4f});
    Dummy& two = a.dummy({-0.9f, 0, 0.5f});
    bool kicked = false;
    const JumpTrace t = jump(a, [&](int frame) {
        // By now the fighter is off the ground, which makes the press a jump kick and not the
        // first step of the kick combo.
        if (frame == 4) {
            a.hold("Kick");
        } else if (frame == 5) {
            a.release("Kick");
        }
        kicked = kicked || a.state() == UNITSTATE::JUMPKICK;
    });
    EXPECT_TRUE(kicked);
    EXPECT_GT(t.top, 1.0f);
    EXPECT_EQ(one.blows.size(), 1u);
    EXPECT_EQ(two.blows.size(), 1u);
    ASSERT_FALSE(one.blows.empty());
    EXPECT_EQ(one.blows[0], a.pc->JumpKickData);
    EXPECT_FALSE(a.pc->animator->GetAnimatorBool("JumpKickActive"));
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
}

// On the ground this light blow would only cause a recoil. In the air one is enough for a
// knockdown, 20 - 2 = 18, while the invulnerable fighter loses nothing and its jump goes on.
TEST(Jump, ABlowInTheAirKnocksDownUnlessTheFighterIsInvulnerableThere) {
    for (bool invulnerable : {false, true}) {
        Arena a([&](PlayerCombat& pc) { pc.invulnerableDuringJump = invulnerable; });
        eng::Object& enemy = a.world.create("attacker");
        enemy.setPosition({-2, 0, 0});
        a.tap("Jump");
        a.frames(10);
        ASSERT_EQ(a.state(), UNITSTATE::JUMPING);
        a.pc->Hit(a.blow(2, &enemy)); // a light blow
        a.frames(2);
        EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, invulnerable ? 20 : 18) << invulnerable;
        EXPECT_EQ(a.state(), invulnerable ? UNITSTATE::JUMPING : UNITSTATE::KNOCKDOWN) << invulnerable;
    }
}

TEST(PlayerCombat, ABlockedBlowSlidesTheGuardBackWhileItIsHeld) {
    Arena a;
    eng::Object& enemy = a.world.create("attacker");
    enemy.setPosition({-2, 0, 0}); // in front: the fighter faces -X
    a.hold("Defend");
    a.frames(2);
    ASSERT_EQ(a.state(), UNITSTATE::DEFEND);
    a.pc->Hit(a.blow(2, &enemy));
    a.frames(60);
    EXPECT_EQ(a.state(), UNITSTATE::DEFEND);
    // A blocked blow costs no health but still pushes. The slide goes towards +X, away from the
    // attacker, and covers about hitKnockBackForce units.
    EXPECT_NEAR(a.fighter->position().x, a.pc->hitKnockBackForce, 0.25f);
}

TEST(PlayerCombat, AnotherActionHeldDoesNotBreakACombo) {
    // Holding an action raises no event every frame, so the count reset on a change of input
    // (rule of resetComboChainOnChangeCombo) sees only presses and releases.
    for (const char* held : {"Run", "Defend"}) {
        Arena b([](PlayerCombat& pc) { pc.resetComboChainOnChangeCombo = true; });
        b.dummy({-1.0f, 0, 0});
        b.hold(held);
        b.frames(2);
        b.tap("Punch");
        b.frames(25);
        b.tap("Punch");
        // A count of 1 means the second punch went on from step 0; had the held action reset the
        // chain, it would be 0.
        EXPECT_EQ(b.pc->attackNum, 1) << held;
    }
}

TEST(PlayerCombat, TheKnockdownSlideLastsThirtyFrames) {
    Arena a;
    eng::Object& enemy = a.world.create("attacker");
    enemy.setPosition({-2, 0, 0});
    // The last argument makes the blow a knockdown by itself, so no series of three is needed.
    a.pc->Hit(a.blow(1, &enemy, true));
    // From the frame the fighter lands (the dust rises) to the frame it starts to stand up: the
    // 30 frames of the slide and the one of the wait of KnockdownTimeout 0.
    int landed = -1;
    int standing = -1;
    for (int i = 0; i < 400 && standing < 0; ++i) {
        a.frames(1);
        // Only the first sight of the dust marks the landing; without the check on landed, later
        // frames that still find the effect would move the mark.
        if (landed < 0 && a.world.findByName("effect:dust")) {
            landed = i;
        }
        if (a.state() == UNITSTATE::STANDUP) {
            standing = i;
        }
    }
    ASSERT_GE(landed, 0);
    EXPECT_EQ(standing - landed, 31);
}

// The fighter dies in the middle of a punch or of a recoil, and the revive must clear away what
// was running then, or the fighter would stay locked in it.
TEST(PlayerDeath, ARevivedFighterIsFreeToMoveAndTakesNoBlowDuringItsGrace) {
    for (bool midPunch : {true, false}) {
        Arena a;
        Screens s(a);
        eng::Object& enemy = a.world.create("attacker");
        enemy.setPosition({-2, 0, 0});
        if (midPunch) {
            a.tap("Punch");
            ASSERT_EQ(a.state(), UNITSTATE::PUNCH);
        } else {
            a.pc->Hit(a.blow(1, &enemy)); // mid-recoil
            a.frames(15);
            ASSERT_EQ(a.state(), UNITSTATE::HIT);
        }
        a.pc->Hit(a.blow(1000, &enemy));
        ASSERT_TRUE(a.pc->isDead);
        a.frames(60);
        a.world.send(a.fighter, messages::Revive);
        EXPECT_EQ(a.state(), UNITSTATE::IDLE);
        EXPECT_FALSE(a.pc->continuePunchCombo);
        a.hold("Left");
        a.frames(30);
        a.release("Left");
        // Left on the screen is +X in the world, so walking left raises x.
        EXPECT_GT(a.fighter->position().x, 1.0f) << midPunch;
        // No blow lands in the grace, and the revive panel that was on its way never shows.
        a.pc->Hit(a.blow(5, &enemy));
        EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 20);
        a.frames(90); // 0.5 s + 1.5 s: past the fighter's own grace, but the crowd is still held
        a.pc->Hit(a.blow(5, &enemy));
        EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 20);
        // The revive flow lets the crowd loose: the grace runs two seconds more from there.
        a.world.service<EnemyManager>().PlayerIsActive();
        // 110 frames are 1.83 s, still inside the two seconds; the 12 after them make 2.03 s, and
        // the next blow takes its 5 points, 20 - 5 = 15.
        a.frames(110);
        a.pc->Hit(a.blow(5, &enemy));
        EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 20);
        a.frames(12);
        a.pc->Hit(a.blow(5, &enemy));
        EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, 15);
        // The revive came 60 frames after the death, short of the 210 the panel waits. Far more
        // than the rest have run since, so the revive must have stopped that wait.
        EXPECT_FALSE(s.sm->showing("revivepanel"));
    }
}

#include "combat/fighter_attacks.hpp"
#include "combat/fighter_death.hpp"
#include "combat/fighter_hits.hpp"
#include "combat/fighter_weapons.hpp"

TEST(PlayerCombat, ItsRolesAreComponentsOfTheFighterAndEachMessageRunsOnce) {
    Arena a;
    Screens s(a);
    EXPECT_NE(a.fighter->get<FighterAttacks>(), nullptr);
    EXPECT_NE(a.fighter->get<FighterHits>(), nullptr);
    EXPECT_NE(a.fighter->get<FighterWeapons>(), nullptr);
    EXPECT_NE(a.fighter->get<FighterDeath>(), nullptr);
    // The hit frame's message reaches the attacks once: one blow per hit check.
    Dummy& d = a.dummy({-1.0f, 0, 0});
    a.tap("Punch");
    a.world.send(a.fighter, messages::CheckForHit);
    EXPECT_EQ(d.blows.size(), 1u);
    // A blow that empties health sends "Death" once, to the death role: one line, one routine.
    a.frames(60);
    a.pc->Hit(a.blow(1000, nullptr));
    EXPECT_EQ(a.world.log().count("deathison"), 1u);
    // The routine runs on the controller, so it is asked for there by name and not on the death
    // role.
    EXPECT_TRUE(a.pc->routineRunning("levelfailed"));
}

TEST(Jump, TheFighterSteersInDepthInTheAirAndClearsAKerb) {
    Arena a;
    // A kerb a metre high across the way, a metre in front in depth (world +Z is screen down).
    eng::Object& kerb = a.world.create("kerb");
    kerb.setLayer(eng::Physics::layer("Environment"));
    kerb.setPosition({0, 0.5f, 1.2f});
    // The box is 1 high around y 0.5, so its top is at 1, and 0.8 deep around z 1.2, so it spans
    // 0.8 to 1.6. The two checks on z below are its near and far faces.
    kerb.add<eng::BoxCollider>().size = {20, 1, 0.8f};
    a.hold("Down");
    a.frames(60);
    EXPECT_LT(a.fighter->position().z, 0.8f); // walking, it stops at the kerb
    // Down is still held, and that carries the fighter across while it is in the air.
    a.tap("Jump");
    a.frames(90);
    a.release("Down");
    a.frames(30);
    EXPECT_GT(a.fighter->position().z, 1.6f); // over it
    EXPECT_EQ(a.state(), UNITSTATE::IDLE);
}

TEST(PlayerCombat, ARoleAddedAloneBringsItsController) {
    eng::World w;
    eng::Object& o = w.create("odd");
    auto& hits = o.add<FighterHits>();
    w.runFrame();
    ASSERT_NE(o.get<PlayerCombat>(), nullptr);
    EXPECT_EQ(&hits.core(), o.get<PlayerCombat>());
    // The object has no health, animator or body of its own. This blow, the message and the frame
    // after them only have to come back without a crash.
    hits.Hit(std::make_shared<DamageObject>(1, eng::ObjectRef{}));
    w.send(&o, messages::CheckForHit);
    w.runFrame();
}
