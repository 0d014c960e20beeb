#include "level/level_wave_system.hpp"

#include "brawler/camera_follow_target.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/screen_fader.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/slow_motion_effect.hpp"
#include "combat/fighter_events.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/cash.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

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
    SlowMotionEffect* slow = SlowMotionEffect::onMainCamera(world());
    if (activateSlowMotionOnLastHit && slow) {
        slow->StartSlowMotionEffect(effectDuration);
        co_await eng::waitSeconds(effectDuration);
        co_await eng::waitSeconds(1.0);
    } else {
        co_await eng::waitSeconds(1.0);
    }
    eng::Ref<ScreenManager> sm(world().findOfType<ScreenManager>());
    if (ScreenFader* f = sm ? sm->fader() : nullptr) {
        f->object().setActive(true);
        f->Fade(FadeKind::Out, 2.0f, 0.0f);
    }
    co_await eng::waitSeconds(2.0);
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
    const int n = world().sceneIndex();
    const GameTables& tables = gameTables(world());
    eng::Store& s = store();
    const std::int32_t unlocked = s.read(keys::levelsUnlocked);
    const std::int32_t cash = cash::add(s.read(keys::cash), tables.level(tables.levelAt(n)).cash);
    // The unlock and the cash belong together: one transaction, so a crash keeps both or neither.
    if (unlocked < n) {
        log().info(std::to_string(n));
        s.write({{keys::levelsUnlocked, n}, {keys::cash, cash}});
        log().info(std::to_string(s.read(keys::levelsUnlocked)));
    } else {
        s.write(keys::cash, cash);
    }
    if (const int level = tables.levelAt(n); level != 0) {
        if (level == tables.levelCount()) {
            world().service<LevelRound>().gameComplete = true;
        }
        Analytics::log(world(), tables.level(level).completed);
    }
}

const eng::MethodTable* EnemyWaveSystem::methods() const {
    static const eng::MethodTable t = eng::Methods<EnemyWaveSystem>().routine(kLevelComplete).build();
    return &t;
}
