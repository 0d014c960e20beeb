/*
 * Runs one attempt at a level: its clock, its HUD texts, its pause and the ways out of it. onStart
 * sets the enemy count and time from the tables and starts the countdown, which lowers levelTime
 * while onFrame copies it to the labels. Pausing stops that routine and resuming starts a new one
 * from the levelTime left. pausing_, timedOut_ and the round's over flag decide together whether a
 * pause may begin, freeze the game or must give way. Rewards and revives arrive as flags in the
 * store, which onFrame picks up and clears.
 */
#include "level/level_play_manager.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/screen_fader.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_wave_system.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/click_sound.hpp"
#include "state/attempt_tally.hpp"
#include "state/cash.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"
#include "state/level_result.hpp"

namespace {
void setText(const eng::Ref<eng::Label>& l, const std::string& text) {
    if (eng::Label* label = l.get()) {
        label->text = text;
    }
}

} // namespace

void LevelPlay::onStart() {
    const GameTables& tables = gameTables(world());
    // 0 means the scene is no level; the count and time then keep the values they already had.
    if (const int n = tables.levelAt(world().sceneIndex()); n != 0) {
        levelEnemyCount = tables.level(n).enemies;
        // The difficulty scales the clock by its row; Normal's 100 % leaves the table's time as it is.
        const std::int64_t percent = tables.difficulty(difficulty::read(store())).clockPercent;
        // Multiplied in 64 bits and divided last, dropping the fraction: 75 s at 50 % gives 3750 /
        // 100 = 37 s.
        levelTime =
            static_cast<std::int32_t>(static_cast<std::int64_t>(tables.level(n).time) * percent / 100);
    }
    fullTime_ = levelTime;
    AttemptTally::of(world()).begin();
    round().level = tables.levelAt(world().sceneIndex());
    // Flags an earlier attempt left behind (a revive never resumed, a time-out never reported)
    // belong to that attempt, not to this one.
    store().write({{keys::resumeCountdown, 0}, {keys::timeRanOut, 0}});
    startCountdown();
    round().kills = 0;
}

void LevelPlay::startCountdown() {
    if (!clock) {
        return;
    }
    // One countdown at a time: the one held before stops first.
    if (countdownRoutine.value != 0) {
        stopRoutine(countdownRoutine);
    }
    countdownRoutine = startRoutine(kCountdown);
}

// The second is taken off before it is waited for, so a levelTime of 3 shows 2, 1, 0 and runs out
// after 3 s. Since the time left lives in levelTime and not in the routine, stopping it loses
// nothing.
eng::Routine LevelPlay::countdown() {
    std::int32_t i = levelTime;
    // A countdown (re)started with no time left is out at once: a pause or a revive in the last
    // second must not lift the time limit.
    if (i <= 0) {
        timeOut();
        co_return;
    }
    while (i > 0) {
        levelTime -= 1;
        co_await eng::waitSeconds(1.0);
        if (levelTime <= 0) {
            timeOut();
            co_return;
        }
        i -= 1;
    }
}

// The latch lets the death message and the stored flag go out once, though a restarted countdown
// with no time left comes here again.
void LevelPlay::timeOut() {
    if (timedOut_) {
        return;
    }
    timedOut_ = true;
    if (eng::Label* l = timeOutLabel.get()) {
        l->object().setActive(true);
    }
    if (PlayerCombat* p = fighterCombat.get()) {
        world().send(&p->object(), messages::Deathbytime);
    }
    store().write(keys::timeRanOut, 1);
}

bool LevelPlay::levelOver() const {
    const PlayerCombat* p = fighterCombat.get();
    return round().over || timedOut_ || (p && p->isDead);
}

// ResumeButton asks this once its delay is over. pausing_ alone is not enough, as it is already
// true during the fade before the panel shows.
bool LevelPlay::freezeWanted() const {
    const eng::Object* panel = pausePanel.get();
    return pausing_ && panel && panel->activeInHierarchy() && !levelOver();
}

// The routine must be stopped as well as the panel hidden, or a pause still in its fade would open
// the panel over the end screen. The time scale is put back in case the freeze had already come.
void LevelPlay::cancelPause() {
    pausing_ = false;
    stopRoutine(kPauseTheGame);
    if (eng::Object* p = pausePanel.get()) {
        p->setActive(false);
    }
    world().setTimeScale(1.0f);
}

void LevelPlay::onFrame() {
    if (!fighterCombat) {
        fighterCombat = world().findOfType<PlayerCombat>();
    }
    if (!musicSource) {
        if (eng::Object* g = world().findByTag(tags::gamesounds)) {
            musicSource = g->get<eng::AudioSource>();
        }
    }
    eng::Store& s = store();
    if (eng::AudioSource* m = musicSource.get()) {
        m->setMute(s.read(keys::musicOff) == 1);
    }
    // Widened before subtracting, so the difference cannot overflow; 12 enemies less 5 kills shows
    // 7.
    const std::int64_t left = static_cast<std::int64_t>(levelEnemyCount) - round().kills;
    setText(opponentsLabel, std::to_string(left));
    if (levelTime <= 10) {
        if (eng::Label* l = timeLabel.get()) {
            l->color = timeOutColour;
        }
    }
    setText(timeLabel, std::to_string(levelTime));
    setText(cashLabel, "$" + std::to_string(s.read(keys::cash)));
    const std::string kills = std::to_string(round().kills);
    setText(killsLabel, kills);
    setText(completeKillsLabel, kills);
    setText(pauseKillsLabel, kills);
    setText(overKillsLabel, kills);
    setText(overReasonLabel, timedOut_ ? "Time is up!" : "Knocked out!");
    setText(completePaidLabel,
            "Paid $" +
                std::to_string(
                    gameTables(world()).level(gameTables(world()).levelAt(world().sceneIndex())).cash));
    // The new cash and the cleared flag go in one write, so the next frame does not pay the same
    // reward again.
    if (s.read(keys::doubleAdEarned) == 1) {
        s.write({{keys::cash, cash::doubled(s.read(keys::cash))}, {keys::doubleAdEarned, 0}});
    }
    // The clock goes on from the levelTime left. While the round is over the flag stays set and
    // waits.
    if (s.read(keys::resumeCountdown) == 1 && !round().over) {
        startCountdown();
        s.write(keys::resumeCountdown, 0);
    }
    if (round().gameComplete) {
        if (eng::Object* nb = nextButton.get()) {
            nb->setActive(false);
        }
    }
    setText(completeTimeLeftLabel, std::to_string(levelTime));
    setText(timeLeftLabel, std::to_string(levelTime));
    // Otherwise the clock could run out behind the end screen, and timeOut would send the fighter
    // its death message after the round was decided.
    if (round().over && countdownRoutine.value != 0) {
        stopRoutine(countdownRoutine);
    }
    // The level ended while the pause panel was open or about to open: its end screen and
    // delayed buttons need the world running, so the pause gives way.
    if (pausing_ && levelOver()) {
        cancelPause();
    }
}

void LevelPlay::bannersDown() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->DestroyBannerAd();
        ads->DestroyBanner1Ad();
    }
}

void LevelPlay::pausePressed() {
    // Once the attempt is decided, or while a pause is already on its way, there is nothing to pause.
    if (levelOver() || pausing_) {
        return;
    }
    pausing_ = true;
    ClickSound::click();
    Analytics::log(world(), events::Gamepause_click);
    // The clock stops at the press, not when the panel opens 2 s later, so the time the panel
    // shows is the time resuming starts from.
    stopRoutine(countdownRoutine);
    startRoutine(kPauseTheGame);
}

// The object and its image are both switched on first, because pausing and resuming leave the
// image disabled and fadeAndLoad leaves the object inactive. The 1.3 s fade fits inside the 2 s
// its callers wait.
void LevelPlay::fadeOut() {
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
        if (eng::Image* img = f->image()) {
            img->setEnabled(true);
        }
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
}

// The enemies are stopped through their AI because the world itself keeps running through the
// fade. The time scale is not touched here: ResumeButton sets it to 0 about 2 s after the panel
// shows.
eng::Routine LevelPlay::pauseTheGame() {
    world().service<EnemyManager>().DisableAllEnemyAI();
    setText(pauseTimeLeftLabel, std::to_string(levelTime));
    fadeOut();
    co_await eng::waitSeconds(2.0);
    // The faded image is turned off before the panel opens, so that it does not stay over it.
    if (ScreenFader* f = fader.get()) {
        if (eng::Image* img = f->image()) {
            img->setEnabled(false);
        }
    }
    if (AdsManager* manager = showsAds ? AdsManager::get(world()) : nullptr) {
        manager->RequestBannerAdside();
        manager->RequestRectangleBannerAd();
        manager->showAnyRewarded();
    }
    if (eng::Object* p = pausePanel.get()) {
        p->setActive(true);
    }
}

void LevelPlay::resumePressed() {
    // pausing_ is cleared on each way out of the pause; left true, it would make pausePressed
    // ignore the next press.
    pausing_ = false;
    world().setTimeScale(1.0f);
    ClickSound::click();
    bannersDown();
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
        f->Fade(FadeKind::In, 0.5f, 0.0f);
        if (eng::Image* img = f->image()) {
            img->setEnabled(false);
        }
    }
    if (eng::Object* p = pausePanel.get()) {
        p->setActive(false);
    }
    // Undoes the DisableAllEnemyAI of pauseTheGame, which setting the time scale back does not do.
    world().service<EnemyManager>().EnableAllEnemyAI();
    startCountdown();
}

// The scene name is read only after the 2 s wait, so the pointer must stay valid until then; the
// callers pass string literals.
eng::Routine LevelPlay::fadeAndLoad(const char* scene) {
    fadeOut();
    co_await eng::waitSeconds(2.0);
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(false);
    }
    world().loadScene(scene);
}

eng::Routine LevelPlay::backToMainMenu() {
    return fadeAndLoad("MainMenu");
}
eng::Routine LevelPlay::backToLevelSelection() {
    return fadeAndLoad("LevelSelection");
}

void LevelPlay::homePressed() {
    pausing_ = false;
    // The game may be frozen by the pause, and the fade and wait that follow need the world
    // running.
    world().setTimeScale(1.0f);
    ClickSound::click();
    bannersDown();
    Analytics::log(world(), events::Homebtn_click);
    startRoutine(kBackToMainMenu);
}

void LevelPlay::restartPressed() {
    pausing_ = false;
    world().setTimeScale(1.0f);
    ClickSound::click();
    Analytics::log(world(), events::restart_click);
    bannersDown();
    // Loads the current scene again at once, with no fade; the new attempt is then set up by
    // onStart.
    world().loadScene(world().sceneName());
}

void LevelPlay::nextPressed() {
    pausing_ = false;
    world().setTimeScale(1.0f);
    ClickSound::click();
    bannersDown();
    startRoutine(kBackToLevelSelection);
}

void LevelPlay::trainingPressed() {
    pausing_ = false;
    world().setTimeScale(1.0f);
    ClickSound::click();
    bannersDown();
    world().loadScene("Training");
}

void LevelPlay::doubleCashPressed() {
    const GameTables& tables = gameTables(world());
    if (const int n = tables.levelAt(world().sceneIndex()); n != 0) {
        Analytics::log(world(), tables.level(n).doubleReward);
    }
    ClickSound::click();
    // A free-cash request that no ad consumed must not take this reward.
    store().write({{keys::cashAdAsked, 0}, {keys::doubleAdAsked, 1}});
    // No cash is paid here. The request is stored before the ad is asked for, and onFrame doubles
    // the cash once doubleAdEarned reads 1.
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->ShowRewardedAd();
    }
}

void LevelPlay::showPunchHint() {
    if (eng::Object* b = punchHint.get()) {
        b->setActive(true);
    }
}

void LevelPlay::hidePunchHint() {
    if (eng::Object* b = punchHint.get()) {
        b->setActive(false);
    }
}

const eng::MethodTable* LevelPlay::methods() const {
    static const eng::MethodTable t = eng::Methods<LevelPlay>()
                                          .on("gamepausebutton", &LevelPlay::pausePressed)
                                          .on("ungamepausebutton", &LevelPlay::resumePressed)
                                          .on("gotohome", &LevelPlay::homePressed)
                                          .on("restartbutton", &LevelPlay::restartPressed)
                                          .on("nextlevel", &LevelPlay::nextPressed)
                                          .on("gototraining", &LevelPlay::trainingPressed)
                                          .on("doublereawds", &LevelPlay::doubleCashPressed)
                                          .handle(messages::showPunchHint, &LevelPlay::showPunchHint)
                                          .handle(messages::hidePunchHint, &LevelPlay::hidePunchHint)
                                          .routine(kCountdown)
                                          .routine(kPauseTheGame)
                                          .routine(kBackToMainMenu)
                                          .routine(kBackToLevelSelection)
                                          .build();
    return &t;
}
