/*
 * Runs a level from its first wave to the saved clear. Creation resets the shared enemy roster and
 * ties the fighter's death to LevelRound.over; the start opens wave 0. When the wave mechanics
 * report the last wave done, the LevelComplete routine notes the time used, plays the slow motion
 * and the fade, swaps the screen or the scene, and ends with saveClear. That step gathers unlock,
 * cash, stars and record into one store write, and passes the stars to StarsLabel through
 * lastStars.
 */
#include "level/level_wave_system.hpp"

#include "brawler/camera_follow_target.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/screen_fader.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/slow_motion_effect.hpp"
#include "combat/fighter_events.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "level/stars_label.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/attempt_tally.hpp"
#include "state/cash.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"
#include "state/level_result.hpp"

void EnemyWaveSystem::onCreate() {
    // The roster outlives scenes; a frozen crowd or a dead player of the last attempt must not.
    world().service<EnemyManager>().reset();
    // The fighter's death by health ends the level: the countdown stops on this flag.
    world().service<FighterEvents>().diedOfHealth = [w = &world()] { w->service<LevelRound>().over = true; };
    if (enabled()) {
        DeactivateAllEnemies();
    }
    if (AdsManager* ads = AdsManager::adsmanager) {
        ads->DestroyBannerAd();
    }
}

void EnemyWaveSystem::onStart() {
    setCurrentWave(0);
    StartWave(0);
    world().service<LevelRound>().over = false;
    world().service<LevelRound>().gameComplete = false;
}

void EnemyWaveSystem::onFightArea(eng::BoxCollider* area) {
    for (CameraFollowTarget* cam : world().findAllOfType<CameraFollowTarget>()) {
        cam->setFightArea(area);
    }
}

void EnemyWaveSystem::onAllWavesComplete() {
    startRoutine(kLevelComplete);
}

eng::Routine EnemyWaveSystem::LevelComplete() {
    world().service<LevelRound>().over = true;
    // The clear's measures as it happened, before the slow motion and the fade.
    const LevelPlay* play = world().findOfType<LevelPlay>();
    // A scene without a LevelPlay counts as 0 seconds used.
    const std::int32_t used = play ? play->secondsUsed() : 0;
    SlowMotionEffect* slow = SlowMotionEffect::onMainCamera(world());
    if (activateSlowMotionOnLastHit && slow) {
        slow->StartSlowMotionEffect(effectDuration);
        // With the default effectDuration of 1.5 the two waits add up to 2.5 s before the fade;
        // without the effect it is 1.0 s.
        co_await eng::waitSeconds(effectDuration);
        co_await eng::waitSeconds(1.0);
    } else {
        co_await eng::waitSeconds(1.0);
    }
    // Held as a Ref because the manager is used again after the next wait, and is tested again
    // there.
    eng::Ref<ScreenManager> sm(world().findOfType<ScreenManager>());
    if (ScreenFader* f = sm ? sm->fader() : nullptr) {
        f->object().setActive(true);
        f->Fade(FadeKind::Out, 2.0f, 0.0f);
    }
    co_await eng::waitSeconds(2.0);
    // The fighter goes only after the 2.0 s given to the fade, so that it does not vanish in plain
    // view.
    for (eng::Object* p : world().findAllByTag(tags::Player)) {
        world().destroy(p);
    }
    if (!loadNewLevel) {
        if (sm) {
            sm->DisableAllScreens();
            sm->ShowMenu(std::string(screens::LevelComplete));
        }
    } else if (!levelName.empty()) {
        // The load takes effect at the end of the frame: the steps below still run first.
        world().loadScene(levelName);
    }
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAdside();
        ads->RequestRectangleBannerAd();
        ads->showAnyRewarded();
    }
    // saveClear reads the scene index, which must still be the cleared level's. That holds even
    // after loadScene, as the load waits for the end of the frame.
    saveClear(used);
}

void EnemyWaveSystem::saveClear(std::int32_t secondsUsed) {
    const int n = world().sceneIndex();
    const GameTables& tables = gameTables(world());
    eng::Store& s = store();
    const std::int32_t unlocked = s.read(keys::levelsUnlocked);
    // The stored value is a scene index and only goes up here: clearing scene 5 with 4 stored
    // writes 5, while replaying scene 3 with 5 stored leaves it alone.
    const bool unlocks = unlocked < n;
    const int level = tables.levelAt(n);
    // The unlock, the cash, the stars and the record belong together: one transaction, so a crash
    // keeps all of them or none.
    StoreWrites writes;
    // Paid on each clear, replays included; only the unlock depends on how far the player had got.
    writes.emplace_back(std::string(keys::cash), cash::add(s.read(keys::cash), tables.level(level).cash));
    if (unlocks) {
        log().info(std::to_string(n));
        writes.emplace_back(std::string(keys::levelsUnlocked), n);
    }
    int newStars = 0;
    // Level 0 means the scene is no numbered level: it gets no stars, record or analytics.
    if (level != 0) {
        const LevelFacts& row = tables.level(level);
        const AttemptTally& tally = AttemptTally::of(world());
        const std::int32_t diff = difficulty::read(s);
        const int bits = stars::earned(row, tally.wasRevived(), secondsUsed, tally.bestCombo());
        const int before = stars::kept(s, level);
        stars::add(s, level, bits, diff, writes);
        // The stars new to this clear. In binary, earning 101 with 001 already held gives newStars
        // 100 and lastStars 101.
        newStars = bits & ~before;
        // Must be set before refresh(), which draws from this field.
        lastStars = bits | before;
        if (StarsLabel* shown = world().findOfType<StarsLabel>()) {
            // The screen is up already: it shows the stars from this frame on.
            shown->refresh();
        }
        RecordEntry entry;
        entry.seconds = secondsUsed;
        entry.kills = world().service<LevelRound>().kills;
        entry.bestCombo = tally.bestCombo();
        if (row.boss) {
            entry.bosses.push_back(level);
        }
        // ReviveOffer::gameover leaves this unset when it records a lost attempt.
        entry.cleared = true;
        entry.fighter = s.read(keys::chosenFighter);
        entry.difficulty = diff;
        record::add(s, entry, writes);
    }
    s.write(writes);
    if (unlocks) {
        log().info(std::to_string(s.read(keys::levelsUnlocked)));
    }
    if (level != 0) {
        if (level == tables.levelCount()) {
            world().service<LevelRound>().gameComplete = true;
        }
        Analytics::log(world(), tables.level(level).completed);
        if (newStars != 0) {
            Analytics::log(world(), events::Level_stars);
        }
    }
}

const eng::MethodTable* EnemyWaveSystem::methods() const {
    static const eng::MethodTable t = eng::Methods<EnemyWaveSystem>().routine(kLevelComplete).build();
    return &t;
}
