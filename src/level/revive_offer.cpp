/*
 * Acts on the revive panel's outcome, which arrives as flags in the store. Each frame it looks for
 * an earned or a declined revive, clears the flag and starts the matching routine: backToPlay
 * brings back the HUD and the fight, gameover logs and records the lost attempt and then shows the
 * GameOver screen. LevelRound.over is shared with the level and survival code, and backToPlay
 * lowers it only after its waits.
 */
#include "level/revive_offer.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/screen_fader.hpp"
#include "brawler/screen_manager.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "level/level_wave_system.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/attempt_tally.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"
#include "state/level_result.hpp"
#include "state/level_round.hpp"

void ReviveOffer::onFrame() {
    // The fighter is made at run time by the spawn point: find it when the scene gives none.
    if (!fighterObject) {
        fighterObject = world().findByTag(tags::Player);
    }
    eng::Store& s = store();
    if (s.read(keys::reviveEarned) == 1) {
        // Cleared before anything else, or the next frame would start the revive again.
        s.write(keys::reviveEarned, 0);
        AttemptTally::of(world()).revived();
        if (AdsManager* ads = AdsManager::get(world())) {
            ads->DestroyBannerAd();
            ads->DestroyBanner1Ad();
            ads->DestroyInterstitialAd();
        }
        startRoutine(kBackToPlay);
        world().send(fighterObject.get(), messages::Revive);
    } else if (s.read(keys::reviveDeclined) == 1) {
        s.write(keys::reviveDeclined, 0);
        startRoutine(kGameOver);
    }
}

eng::Routine ReviveOffer::backToPlay() {
    eng::Ref<ScreenManager> sm(world().findOfType<ScreenManager>());
    if (ScreenFader* f = sm ? sm->fader() : nullptr) {
        f->object().setActive(true);
        f->Fade(FadeKind::Out, 1.0f, 0.0f);
    }
    co_await eng::waitSeconds(2.0);
    if (sm) {
        sm->DisableAllScreens();
        sm->ShowMenu(std::string(screens::HUD));
    }
    co_await eng::waitSeconds(1.4);
    // Reached 3.4 s after the routine begins (2.0 + 1.4), with the HUD already up for the last 1.4
    // s.
    world().service<EnemyManager>().PlayerIsActive();
    // The fight is on again: the level is no longer over, so the countdown resumes.
    world().service<LevelRound>().over = false;
}

eng::Routine ReviveOffer::gameover() {
    const GameTables& tables = gameTables(world());
    if (const int n = tables.levelAt(world().sceneIndex()); n != 0) {
        // timeRanOut tells a time-out from a knockout. It is reset once logged, so that a later
        // knockout is not logged as a time-out.
        if (store().read(keys::timeRanOut) == 1) {
            Analytics::log(world(), tables.level(n).failedTime);
            store().write(keys::timeRanOut, 0);
        } else {
            Analytics::log(world(), tables.level(n).failedHealth);
        }
        // A lost attempt was still time played and blows landed: the record keeps them.
        const LevelPlay* play = world().findOfType<LevelPlay>();
        // Saved before the ScreenManager check below, so a scene without a manager still keeps its
        // record.
        RecordEntry entry;
        entry.seconds = play ? play->secondsUsed() : 0;
        entry.kills = world().service<LevelRound>().kills;
        entry.bestCombo = AttemptTally::of(world()).bestCombo();
        StoreWrites writes;
        record::add(store(), entry, writes);
        if (!writes.empty()) {
            store().write(writes);
        }
    }
    eng::Ref<ScreenManager> sm(world().findOfType<ScreenManager>());
    if (!sm) {
        co_return;
    }
    if (ScreenFader* f = sm->fader()) {
        f->object().setActive(true);
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
    // Longer than the 1.3 given to the fade, so the screens change while the view is covered.
    co_await eng::waitSeconds(2.0);
    // The manager may have gone during the wait, so the Ref is tested again.
    if (!sm) {
        co_return;
    }
    sm->DisableAllScreens();
    sm->ShowMenu(std::string(screens::GameOver));
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAdside();
        ads->RequestRectangleBannerAd();
        ads->showAnyRewarded();
    }
}

const eng::MethodTable* ReviveOffer::methods() const {
    static const eng::MethodTable t =
        eng::Methods<ReviveOffer>().routine(kBackToPlay).routine(kGameOver).build();
    return &t;
}
