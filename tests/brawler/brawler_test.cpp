/*
 * Drives fighter input, health, enemy AI, waves, screens, sounds and fight-area limits frame by
 * frame and checks the state after each stretch. Tests that need a fighter build an Arena, whose
 * world hands out shared services such as the enemy roster; the others build a bare world. Time is
 * counted in frames at 60 to the second, so 600 frames are ten seconds of play. Steps follow a
 * fixed order: objects are set up, frames are run so that components act, then states are read.
 * Pointers to components point into the world, so they are used while that world lives.
 */
#include "../combat/fixture.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/fight_area.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/unit_animator.hpp"
#include "brawler/wave_mechanics.hpp"
#include "content/game_tables.hpp"

#include <gtest/gtest.h>

TEST(InputDispatcher, HeldDefendRaisesTheGuardAndADoubleTapRuns) {
    Arena a;
    auto& events = a.world.service<InputEvents>();
    std::vector<std::pair<std::string, BUTTONSTATE>> seen;
    // The listener writes into a local vector by reference, so its id is kept to take it off again
    // before the double-tap steps.
    const auto id = events.onAction([&](const std::string& s, BUTTONSTATE b) { seen.emplace_back(s, b); });
    a.hold("Defend");
    a.frames(2);
    EXPECT_TRUE(events.defendKeyDown);
    a.release("Defend");
    a.frames(1);
    EXPECT_FALSE(events.defendKeyDown);
    // A press and a release; holding raises nothing in between.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, BUTTONSTATE>>{{"Defend", BUTTONSTATE::PRESS},
                                                                      {"Defend", BUTTONSTATE::RELEASE}}));
    events.unsubscribe(id);
    // The tap and the hold that follows are a few frames apart, close enough to count as a double
    // tap, and the second press must still be held for the run to go on.
    a.tap("Left");
    a.frames(3);
    a.hold("Left");
    a.frames(10);
    EXPECT_TRUE(events.doubleTapActive);
    EXPECT_EQ(a.state(), UNITSTATE::RUN);
    // Half a second without a key lets the double tap lapse; a shorter wait could make the next
    // press a run again.
    a.release("Left");
    a.frames(30);
    a.hold("Left"); // long after: a walk
    a.frames(10);
    EXPECT_EQ(a.state(), UNITSTATE::WALK);
    EXPECT_GT(a.fighter->position().x, 0.0f); // screen left is world +X
}

// Traces one unit's health through 100, 0, 0 and 100, counting Death messages and recording each
// change notice on the way.
TEST(Health, ClampsAndSendsDeathOnce) {
    eng::World w;
    eng::Object& o = w.create("unit");
    auto& h = o.add<HealthSystem>();
    // Stands in for any other component on the unit: Death reaches it as a message looked up in
    // its method table, not by a direct call from the health component.
    struct Counter : eng::Component {
        int deaths = 0;
        void Death() { ++deaths; }
        const eng::MethodTable* methods() const override {
            static const eng::MethodTable t =
                eng::Methods<Counter>().handle(messages::Death, &Counter::Death).build();
            return &t;
        }
    };
    auto& c = o.add<Counter>();
    std::vector<float> changes;
    h.onHealthChange.push_back([&](float f) { changes.push_back(f); });
    w.runFrame();
    h.subtractHealth(-50); // healing past the maximum stays at the maximum
    EXPECT_EQ(h.CurrentHp, 100);
    // The largest possible damage must end at 0 and not below: 100 minus INT32_MAX still fits in
    // an int, and the result is then clamped.
    h.subtractHealth(INT32_MAX);
    // A blow on a unit already at 0 must not send a second Death.
    h.subtractHealth(10);
    EXPECT_EQ(h.CurrentHp, 0);
    EXPECT_EQ(c.deaths, 1);
    w.send(&o, messages::Revive);
    EXPECT_EQ(h.CurrentHp, 100);
    // Each of the four calls gives one notice with health as a fraction of the maximum, even when
    // nothing changed: the heal at full health gives 1, the two blows 0 and 0, the revival 1.
    EXPECT_EQ(changes, (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(EnemyAI, ApproachesAttacksWithinItsTokensAndStopsWhenDisabled) {
    Arena a;
    std::vector<EnemyAI*> enemies;
    for (int i = 0; i < 4; ++i) {
        // The four start at x -6, -7, -8 and -9, well out of reach of the fighter at the origin,
        // so a blow can land only after a walk.
        enemies.push_back(
            content::makeEnemy(a.world, 0, {-6.0f - static_cast<float>(i), 0, 0}).get<EnemyAI>());
    }
    auto& roster = a.world.service<EnemyManager>();
    int most = 0;
    int attacking = 0;
    for (int i = 0; i < 600; ++i) {
        a.frames(1);
        int now = 0;
        for (EnemyAI* e : enemies) {
            // Counts enemies in a punch on this one frame. The running sum is therefore in
            // enemy-frames, not blows, and serves just to show that some attack took place.
            now += e->state() == UNITSTATE::PUNCH ? 1 : 0;
        }
        most = std::max(most, now);
        attacking += now;
        // Checked on each frame, since a third token handed out for a moment would not show at the
        // end.
        ASSERT_LE(roster.tokensOut(), 2);
    }
    EXPECT_GT(attacking, 0);
    EXPECT_LE(most, 2);
    EXPECT_LT(a.fighter->get<HealthSystem>()->CurrentHp, 100);
    EXPECT_GT(enemies[0]->object().position().x, -3.0f);

    roster.DisableAllEnemyAI();
    // One second lets moves already under way come to rest before the positions are noted; without
    // it the drift check below would measure leftover motion.
    a.frames(60);
    std::vector<eng::Vec3> at;
    for (EnemyAI* e : enemies) {
        at.push_back(e->object().position());
    }
    const int hp = a.fighter->get<HealthSystem>()->CurrentHp;
    a.frames(120);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        EXPECT_NEAR(glm::distance(at[i], enemies[i]->object().position()), 0.0f, 0.05f);
    }
    EXPECT_EQ(a.fighter->get<HealthSystem>()->CurrentHp, hp);
}

// Follows one enemy from a knockdown blow to the ground, then strikes it twice, with and without
// the ground-attack flag.
TEST(EnemyAI, AKnockedDownEnemyLiesAndOnlyGroundAttacksReachIt) {
    Arena a;
    a.world.service<EnemyManager>().DisableAllEnemyAI();
    EnemyAI& e = *content::makeEnemy(a.world, 2, {-1.5f, 0, 0}).get<EnemyAI>();
    a.frames(2);
    e.Hit(a.blow(5, a.fighter, true));
    bool lay = false;
    // The fall takes some frames, so the state is polled, for at most 200 frames, and the loop
    // stops on the first frame that the enemy lies.
    for (int i = 0; i < 200 && !lay; ++i) {
        a.frames(1);
        lay = e.state() == UNITSTATE::KNOCKDOWNGROUNDED;
    }
    ASSERT_TRUE(lay);
    // Reads as an implication: if the enemy lies within 1.5 of the fighter, the fighter must
    // notice it. Where the fall carried it further, nothing is asked.
    EXPECT_TRUE(a.pc->NearbyEnemyDown() ||
                glm::distance(e.object().position(), a.fighter->position()) >= 1.5f);
    auto* h = e.object().get<HealthSystem>();
    const int hp = h->CurrentHp;
    // An ordinary blow passes over a lying enemy and costs it no health. The same blow with the
    // flag set takes its full 5.
    e.Hit(a.blow(5, a.fighter));
    EXPECT_EQ(h->CurrentHp, hp);
    auto ground = a.blow(5, a.fighter);
    ground->isGroundAttack = true;
    e.Hit(ground);
    EXPECT_EQ(h->CurrentHp, hp - 5);
    EXPECT_EQ(e.state(), UNITSTATE::GROUNDHIT);
}

namespace {
// Opens the first wave by itself on start, setting the current index before starting that wave,
// and counts how often completion is announced. Later waves are left for the test to start.
class CountingWaves : public WaveMechanics {
public:
    int completions = 0;

protected:
    void onStart() override {
        setCurrentWave(0);
        StartWave(0);
    }
    void onAllWavesComplete() override { ++completions; }
};
} // namespace

TEST(Waves, ClearingTheLastWaveCompletesTheLevelOnce) {
    Arena a;
    a.world.service<EnemyManager>().DisableAllEnemyAI();
    eng::Object& sys = a.world.create("waves");
    auto& waves = sys.add<CountingWaves>();
    for (int w = 0; w < 2; ++w) {
        eng::Object& area = a.world.create("area");
        // The first area spans x -6 to 6 and the second -11 to 1. Their enemies stand at -3 and
        // -4, then at -8 and -9, so each pair lies inside its own area.
        area.setPosition({-5.0f * static_cast<float>(w), 1, 0});
        auto& box = area.add<eng::BoxCollider>();
        box.size = {12, 2, 8};
        box.isTrigger = true;
        EnemyWave wave;
        wave.AreaCollider = &box;
        for (int i = 0; i < 2; ++i) {
            eng::Object& e = content::makeEnemy(a.world, 0, {-3.0f - static_cast<float>(w * 5 + i), 0, 0});
            // The enemies wait switched off, and the wave holds references to them, not ownership.
            e.setActive(false);
            wave.EnemyList.push_back(e.ref());
        }
        waves.EnemyWaves.push_back(wave);
    }
    a.frames(2);
    EXPECT_TRUE(waves.waveStarted(0));
    for (int w = 0; w < 2; ++w) {
        // Ends when the current wave moves past w or, for the last wave, when the level is
        // complete. The cap of 200 tries turns a stuck wave into a failed check instead of an
        // endless loop.
        for (int tries = 0; tries < 200 && waves.currentWave == w && !waves.allWavesComplete(); ++tries) {
            if (!waves.waveStarted(w)) {
                waves.StartWave(w);
            }
            for (const auto& r : waves.EnemyWaves[static_cast<std::size_t>(w)].EnemyList) {
                // A slain enemy's object may be gone on a later try, so the reference is tested
                // before use. One that remains gets Death again, which must not count as a further
                // completion.
                if (r) {
                    r->get<EnemyAI>()->Death();
                }
            }
            a.frames(1);
        }
    }
    // Two more seconds, so that a second completion arriving late would be counted.
    a.frames(120);
    EXPECT_TRUE(waves.allWavesComplete());
    EXPECT_EQ(waves.completions, 1);
}

TEST(ScreenManager, ShowsExactlyTheMatchingScreens) {
    eng::World w;
    auto& sm = w.create("ui").add<ScreenManager>();
    eng::Object& hud = w.create("HUD");
    eng::Object& hud2 = w.create("HUDextra");
    eng::Object& over = w.create("GameOver");
    eng::Object& touch = w.create("touch");
    // Two entries share the name HUD but differ in their third value. Showing HUD must switch on
    // both objects, and the touch controls along with them.
    sm.UIMenus = {{"HUD", hud.ref(), true}, {"GameOver", over.ref(), false}, {"HUD", hud2.ref(), false}};
    sm.touchControls = touch.ref();
    w.runFrame();
    sm.ShowMenu("GameOver");
    EXPECT_EQ(sm.shown(), std::vector<std::string>{"GameOver"});
    EXPECT_FALSE(touch.activeSelf());
    sm.ShowMenu("HUD");
    EXPECT_TRUE(hud.activeSelf());
    EXPECT_TRUE(hud2.activeSelf());
    EXPECT_FALSE(over.activeSelf());
    EXPECT_TRUE(touch.activeSelf());
    // A name that matches no entry is not ignored: it hides whatever was shown before.
    sm.ShowMenu("nothing");
    EXPECT_TRUE(sm.shown().empty());
}

#include "level/level_wave_system.hpp"

TEST(EnemyManager, ANewLevelWakesTheRosterThatALostAttemptFroze) {
    Arena a;
    auto& roster = a.world.service<EnemyManager>();
    roster.PlayerHasDied();
    ASSERT_TRUE(roster.playerDead());
    ASSERT_FALSE(roster.aiEnabled());
    // Adding the wave system is enough to clear both flags; no frame is run before they are read,
    // so the reset must happen as the component is added.
    a.world.create("wavesystem").add<EnemyWaveSystem>();
    EXPECT_FALSE(roster.playerDead());
    EXPECT_TRUE(roster.aiEnabled());
}

#include "brawler/sound_player.hpp"

TEST(SoundPlayer, TheRepeatLimitCountsGameTimeAndOnlyPlaysAtAPosition) {
    eng::World w;
    auto& sp = w.create("sounds").add<SoundPlayer>();
    AudioItem item;
    item.name = "hit";
    item.clip = {"hit"};
    item.MinTimeBetweenCall = 0.5f;
    sp.AudioList.push_back(item);
    w.runFrame();
    const eng::Vec3 at{1, 1, 0};
    // The first play at a position starts the 0.5 s limit that the later positioned calls are
    // measured against.
    EXPECT_TRUE(sp.playSFX("hit", at, true));
    // Plays without a position are never limited, and do not refresh the limit.
    EXPECT_TRUE(sp.playSFX("hit", at, false));
    EXPECT_TRUE(sp.playSFX("hit", at, false));
    EXPECT_FALSE(sp.playSFX("hit", at, true));
    // While the game stands still, real time passing does not lift the limit.
    w.setTimeScale(0.0f);
    // Two seconds of real time, four times the limit, but none of game time.
    for (int i = 0; i < 120; ++i) {
        w.runFrame();
    }
    EXPECT_FALSE(sp.playSFX("hit", at, true));
    w.setTimeScale(1.0f);
    for (int i = 0; i < 24; ++i) { // 0.4 s of game time
        w.runFrame();
    }
    EXPECT_FALSE(sp.playSFX("hit", at, true));
    // Together with the 24 frames before, this makes 32 frames, about 0.53 s of game time, just
    // past the 0.5 s limit.
    for (int i = 0; i < 8; ++i) {
        w.runFrame();
    }
    EXPECT_TRUE(sp.playSFX("hit", at, true));
    EXPECT_FALSE(sp.playSFX("", at, false));
    EXPECT_FALSE(sp.playSFX("nothing", at, true));
}

namespace {
// A crowd of `n` enemies of a kind around a fighter that takes no blows (so that it stays where
// it stands), inside a fight area; returns the enemies.
std::vector<EnemyAI*> crowd(Arena& a, int n, eng::Vec3 from) {
    std::vector<EnemyAI*> out;
    for (int i = 0; i < n; ++i) {
        // Starts them in a slanting line: offsets in x of 0, -0.7, -1.4, -2.1 and in z of -0.5, 0,
        // 0.5, then -0.5 again. The nearest neighbours are about 0.86 apart, so no two begin on
        // top of each other.
        const eng::Vec3 at =
            from + eng::Vec3{-0.7f * static_cast<float>(i), 0, 0.5f * static_cast<float>(i % 3) - 0.5f};
        out.push_back(content::makeEnemy(a.world, 0, at).get<EnemyAI>());
    }
    return out;
}
// Makes a trigger box and hands it to the shared fight-area service, where it takes the place of
// an area set before.
void fightArea(Arena& a, eng::Vec3 center, eng::Vec3 size) {
    eng::Object& area = a.world.create("area");
    area.setPosition(center);
    auto& box = area.add<eng::BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    a.world.service<FightArea>().area = eng::Ref<eng::BoxCollider>(&box);
}
} // namespace

TEST(EnemyAI, ACrowdSpreadsAroundTheFighterAndTakesTurns) {
    // With no state in which it can be hit, the fighter is not pushed about, so distances can be
    // measured from a fixed point.
    Arena a([](PlayerCombat& pc) { pc.HitableStates.clear(); });
    fightArea(a, {0, 1, 0}, {20, 2, 8});
    const std::vector<EnemyAI*> enemies = crowd(a, 6, {-4, 0, 0});
    auto& roster = a.world.service<EnemyManager>();
    int strikes = 0;
    std::vector<UNITSTATE> before(enemies.size(), UNITSTATE::IDLE);
    for (int f = 0; f < 600; ++f) {
        a.frames(1);
        int attacking = 0;
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const UNITSTATE s = enemies[i]->state();
            attacking += s == UNITSTATE::PUNCH ? 1 : 0;
            // Counts a blow only on the frame a punch begins, by comparing with the frame before;
            // a punch lasting many frames is still one strike.
            strikes += s == UNITSTATE::PUNCH && before[i] != UNITSTATE::PUNCH ? 1 : 0;
            before[i] = s;
        }
        ASSERT_LE(attacking, roster.maxAttackers);
    }
    // Ten seconds: the turns go round, a blow every second or so.
    EXPECT_GE(strikes, 8);
    const eng::Vec3 me = a.fighter->position();
    int left = 0;
    int right = 0;
    float zmin = 1e9f;
    float zmax = -1e9f;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const eng::Vec3 p = enemies[i]->object().position();
        left += p.x > me.x ? 1 : 0;
        right += p.x < me.x ? 1 : 0;
        zmin = std::min(zmin, p.z);
        zmax = std::max(zmax, p.z);
        for (std::size_t k = i + 1; k < enemies.size(); ++k) {
            const eng::Vec3 q = enemies[k]->object().position();
            // Distance is taken on the ground plane, leaving height out, and holds for each pair
            // once.
            EXPECT_GE(glm::length(eng::Vec2{p.x - q.x, p.z - q.z}), 0.6f) << i << " and " << k;
        }
    }
    // The whole crowd began on the -X side, so at least two must have walked round the fighter to
    // be on its left.
    EXPECT_GE(left, 2);
    EXPECT_GE(right, 2);
    // At the start the crowd is just 1.0 deep, so passing 1.5 shows that it really spread.
    EXPECT_GT(zmax - zmin, 1.5f);
}

TEST(EnemyAI, AFighterAtTheAreasEdgeIsStillAttackedFromTheInside) {
    Arena a([](PlayerCombat& pc) { pc.HitableStates.clear(); });
    // The fighter stands at the area's +X edge: no attack spot on its outer side.
    fightArea(a, {-6, 1, 0}, {12, 2, 8});
    const std::vector<EnemyAI*> enemies = crowd(a, 4, {-4, 0, 0});
    int strikes = 0;
    std::vector<UNITSTATE> before(enemies.size(), UNITSTATE::IDLE);
    for (int f = 0; f < 600; ++f) {
        a.frames(1);
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const UNITSTATE s = enemies[i]->state();
            strikes += s == UNITSTATE::PUNCH && before[i] != UNITSTATE::PUNCH ? 1 : 0;
            before[i] = s;
        }
    }
    // In ten seconds four enemies must still land a fair number of blows, though half of the spots
    // round the fighter are closed to them.
    EXPECT_GE(strikes, 6);
    for (EnemyAI* e : enemies) {
        EXPECT_LE(e->object().position().x, 0.6f); // none went round to the outer side, at +1.2
    }
}

#include "brawler/camera_shake.hpp"

TEST(HitFeel, AStruckUnitFlashesBrieflyInRealTimeAndAKnockdownBlowHitsHarder) {
    Arena a;
    eng::Object& cam = a.world.create("camera");
    cam.setTag("MainCamera");
    auto& shake = cam.add<CameraShake>();
    a.world.service<EnemyManager>().DisableAllEnemyAI();
    EnemyAI& light = *content::makeEnemy(a.world, 0, {-1.2f, 0, 0}).get<EnemyAI>();
    EnemyAI& heavy = *content::makeEnemy(a.world, 0, {-1.2f, 0, 2.0f}).get<EnemyAI>();
    a.frames(2);
    auto* la = light.object().getInChildren<UnitAnimator>();
    light.Hit(a.blow(1, a.fighter));
    EXPECT_TRUE(la->flashing());
    EXPECT_TRUE(a.world.findByName("effect:hit"));
    EXPECT_FALSE(a.world.findByName("effect:hit_heavy"));
    // Paused, the flash still ends on time: it never holds up the game's own clock.
    a.world.setTimeScale(0.0f);
    // Five frames are about 0.08 s and seven about 0.12 s, so the light flash must end between the
    // two while game time stands still.
    a.frames(5);
    EXPECT_TRUE(la->flashing());
    a.frames(2);
    EXPECT_FALSE(la->flashing());
    // The flash is over but the recoil is not, because the recoil runs on game time, which is
    // stopped here.
    EXPECT_EQ(light.state(), UNITSTATE::HIT);
    a.world.setTimeScale(1.0f);
    a.frames(40);
    EXPECT_EQ(light.state(), UNITSTATE::IDLE); // the recoil keeps its half second of game time

    heavy.Hit(a.blow(1, a.fighter, true));
    EXPECT_TRUE(a.world.findByName("effect:hit_heavy"));
    // The shake is read before another frame runs, so the blow itself must start it.
    EXPECT_GE(shake.intensity(), 0.2f);
    // The light flash was over by seven frames; this one must outlast eight.
    a.frames(8);
    EXPECT_TRUE(heavy.object().getInChildren<UnitAnimator>()->flashing());
}

TEST(EnemyAI, DuringAGraceTheCrowdKeepsItsDistanceAndNobodyStrikes) {
    Arena a([](PlayerCombat& pc) { pc.HitableStates.clear(); });
    fightArea(a, {0, 1, 0}, {20, 2, 8});
    // The nearest enemy starts about 1.6 from the fighter, inside the 1.8 asked for below, so it
    // has to back away during the grace and not merely wait.
    const std::vector<EnemyAI*> enemies = crowd(a, 4, {-1.5f, 0, 0});
    auto& roster = a.world.service<EnemyManager>();
    roster.startGrace(3.0f);
    // These 180 frames cover the whole 3 s grace; the distances are read right as it ends, before
    // anyone has come back.
    for (int f = 0; f < 180; ++f) {
        a.frames(1);
        for (EnemyAI* e : enemies) {
            ASSERT_NE(e->state(), UNITSTATE::PUNCH) << f;
        }
    }
    for (EnemyAI* e : enemies) {
        EXPECT_GT(glm::distance(e->object().position(), a.fighter->position()), 1.8f);
    }
    // After it, they come for the fighter again.
    bool struck = false;
    for (int f = 0; f < 240 && !struck; ++f) {
        a.frames(1);
        for (EnemyAI* e : enemies) {
            struck = struck || e->state() == UNITSTATE::PUNCH;
        }
    }
    EXPECT_TRUE(struck);
}

TEST(EnemyAI, EachKindStrikesFromItsOwnReach) {
    for (int kind : {0, 2}) {
        Arena a([](PlayerCombat& pc) { pc.HitableStates.clear(); });
        EnemyAI& e = *content::makeEnemy(a.world, kind, {-4, 0, 0}).get<EnemyAI>();
        // A negative value means no strike yet. It ends the loop at the first punch, and if none
        // comes in ten seconds it stays -1 and fails the check against the reach.
        float dx = -1.0f;
        for (int f = 0; f < 600 && dx < 0.0f; ++f) {
            a.frames(1);
            if (e.state() == UNITSTATE::PUNCH) {
                dx = std::fabs(e.object().position().x - a.fighter->position().x);
            }
        }
        EXPECT_NEAR(dx, content::gameTables().enemyKind(kind).stats.reach, 0.3f) << kind;
    }
    EXPECT_GT(content::gameTables().enemyKind(2).stats.reach,
              content::gameTables().enemyKind(0).stats.reach + 0.2f);
}

TEST(EnemyAI, ATokenHolderThatCannotReachItsSpotGivesTheTurnAway) {
    Arena a([](PlayerCombat& pc) { pc.HitableStates.clear(); });
    eng::Object& wall = a.world.create("wall");
    wall.setLayer(eng::Physics::layer("Environment"));
    wall.setPosition({-2.5f, 2.0f, 0.0f});
    // The wall fills x -2.7 to -2.3 and is 30 deep, so it stands between the walled enemy at -4
    // and the fighter, with no way round close by.
    wall.add<eng::BoxCollider>().size = {0.4f, 4.0f, 30.0f};
    auto& roster = a.world.service<EnemyManager>();
    // With a single turn to give, an enemy that kept it uselessly would stop the other from
    // attacking at all.
    roster.maxAttackers = 1;
    EnemyAI& walled = *content::makeEnemy(a.world, 0, {-4, 0, 0}).get<EnemyAI>();
    EnemyAI& free = *content::makeEnemy(a.world, 0, {4, 0, 0}).get<EnemyAI>();
    int strikes = 0;
    int held = 0;
    int longest = 0;
    UNITSTATE before = UNITSTATE::IDLE;
    for (int f = 0; f < 600; ++f) {
        a.frames(1);
        // Counts frames in a row and falls back to 0 when the token goes, so the longest single
        // hold is measured, not the sum of several.
        held = roster.hasToken(&walled) ? held + 1 : 0;
        longest = std::max(longest, held);
        strikes += free.state() == UNITSTATE::PUNCH && before != UNITSTATE::PUNCH ? 1 : 0;
        before = free.state();
    }
    EXPECT_LT(walled.object().position().x, -2.5f); // still behind the wall
    // Its walk up to the wall, then under a second without getting nearer on each side of the
    // fighter, and the turn goes to the other.
    EXPECT_LE(longest, 130) << "held a turn it could not use for " << longest << " frames";
    EXPECT_GE(strikes, 3);
}

TEST(FightArea, NoStepCarriesAUnitFurtherOutThanItStands) {
    Arena a;
    const float dt = 0.1f;
    // Before there is an area, nothing is cut.
    EXPECT_EQ(a.world.service<FightArea>().keepInside({40, 0, 0}, {9, 1, 9}, dt), (eng::Vec3{9, 1, 9}));
    // The area runs from x -5 to 5 and z -4 to 4; enemies keep 0.5 in, the fighter 2.1 along x.
    fightArea(a, {0, 1, 0}, {10, 2, 8});
    const FightArea& area = a.world.service<FightArea>();
    struct Case {
        eng::Vec3 at;
        eng::Vec3 v;
        float margin;
        eng::Vec3 want;
    };
    // In the first case the line is at 5 - 0.5 = 4.5 and the unit at 4.4, leaving 0.1 to go; over
    // a step of 0.1 s that allows a speed of 1 instead of 10. The fighter's line is at 5 - 2.1 =
    // 2.9, so from 2.8 it gets 1 as well. Speed in y passes through unchanged.
    const Case cases[] = {
        {{4.4f, 0, 0}, {10, 2, 0}, FightArea::kMargin, {1, 2, 0}},          // up to the line, not past it
        {{4.4f, 0, 0}, {-10, 0, 0}, FightArea::kMargin, {-10, 0, 0}},       // inwards: free
        {{-4.4f, 0, 0}, {-10, 0, 0}, FightArea::kMargin, {-1, 0, 0}},       // the other end
        {{6, 0, 0}, {3, 0, 0}, FightArea::kMargin, {0, 0, 0}},              // outside: no further out
        {{6, 0, 0}, {-3, 0, 0}, FightArea::kMargin, {-3, 0, 0}},            // but in
        {{2.8f, 0, 0}, {10, 0, 0}, FightArea::kFighterMargin, {1, 0, 0}},   // the fighter keeps 2.1 in
        {{2.8f, 0, 3.4f}, {0, 0, 5}, FightArea::kFighterMargin, {0, 0, 1}}, // in depth only 0.5
        {{0, 0, -3.4f}, {0, 0, -5}, FightArea::kMargin, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const eng::Vec3 got = area.keepInside(c.at, c.v, dt, c.margin);
        // Compared with a small tolerance because 4.5 - 4.4 is not exact in floating point.
        EXPECT_NEAR(got.x, c.want.x, 1e-4f) << c.at.x << " " << c.v.x;
        EXPECT_NEAR(got.y, c.want.y, 1e-4f);
        EXPECT_NEAR(got.z, c.want.z, 1e-4f) << c.at.z << " " << c.v.z;
    }
}

// What a unit's components keep of its animator is what a search of the unit would find: on the
// unit itself or an active child, and nothing while the model that holds it is switched off.
TEST(KeptAnimator, FollowsTheModelAsItIsSwitchedOffAndOn) {
    eng::World w;
    eng::Object& unit = w.create("unit");
    eng::Object& model = w.create("model", &unit);
    auto& animator = model.add<UnitAnimator>();
    KeptAnimator kept;
    EXPECT_EQ(kept.of(unit), &animator);
    model.setActive(false);
    // The same keeper has already found this animator, so it must notice that the model is off and
    // not repeat its earlier answer.
    EXPECT_EQ(kept.of(unit), nullptr);
    model.setActive(true);
    EXPECT_EQ(kept.of(unit), &animator);
    // One on the unit itself comes first.
    auto& own = unit.add<UnitAnimator>();
    // A new keeper is used because the first one already holds the model's animator, and this
    // checks the order of a first search.
    KeptAnimator fresh;
    EXPECT_EQ(fresh.of(unit), &own);
    w.destroy(&unit);
    w.runFrame();
    // The keeper last answered for a unit that is now destroyed. Asked about another object that
    // has no animator, it must give null and not the old pointer.
    EXPECT_EQ(fresh.of(w.create("other")), nullptr);
}
