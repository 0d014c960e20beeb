/*
 * Runs one level attempt from its first frame until the player leaves. A routine counts leveltime
 * down, and onFrame rewrites the HUD from that field, the static kill count and the store. A pause
 * stops the countdown and opens its panel after a fade; resuming starts a new countdown from the
 * seconds left. pausing_, timedOut_, the fighter's state and EnemyWaveSystem::levelcom decide
 * together whether a pause may begin, stay or freeze the world. Flags in the store ask onFrame for
 * a doubled payout or a restarted countdown.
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
#include "level/click_sound.hpp"
#include "level/level_wave_system.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/cash.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

namespace {
void setText(const eng::Ref<eng::Label>& l, const std::string& text) {
    if (eng::Label* label = l.get()) {
        label->text = text;
    }
}

} // namespace

void gameMangerScript::onStart() {
    const GameTables& tables = gameTables(world());
    // Zero means the scene is not a level; both fields then keep the values they already had.
    if (const int n = tables.levelAt(world().sceneIndex()); n != 0) {
        totalenemiesinonelevel = tables.level(n).enemies;
        leveltime = tables.level(n).time;
    }
    // Flags an earlier attempt left behind (a revive never resumed, a time-out never reported)
    // belong to that attempt, not to this one.
    store().write({{keys::resumecoroutine, 0}, {keys::duetotime, 0}});
    startCountdown();
    // The count is static, so without this the last attempt's kills would show in the new HUD.
    EnemyAI::enemiesdeathcount = 0;
}

void gameMangerScript::startCountdown() {
    // One countdown at a time: the one held before stops first.
    if (coutt.value != 0) {
        stopRoutine(coutt);
    }
    coutt = startRoutine(kCoutdowntime);
}

eng::Routine gameMangerScript::coutdowntime() {
    std::int32_t i = leveltime;
    // A countdown (re)started with no time left is out at once: a pause or a revive in the last
    // second must not lift the time limit.
    if (i <= 0) {
        timeOut();
        co_return;
    }
    while (i > 0) {
        // The second is taken off before it is waited out: from 3 the label shows 2 at once, and
        // the time-out comes after the third wait, 3 s in. A pause in mid-second therefore costs
        // that whole second.
        leveltime -= 1;
        co_await eng::waitSeconds(1.0);
        if (leveltime <= 0) {
            timeOut();
            co_return;
        }
        i -= 1;
    }
}

void gameMangerScript::timeOut() {
    // Reported once per attempt: a countdown restarted at zero comes here again and must not send
    // the death message twice.
    if (timedOut_) {
        return;
    }
    timedOut_ = true;
    if (eng::Label* l = timeoutext.get()) {
        l->object().setActive(true);
    }
    if (PlayerCombat* p = getownplayer.get()) {
        world().send(&p->object(), messages::Deathbytime);
    }
    store().write(keys::duetotime, 1);
}

bool gameMangerScript::levelOver() const {
    const PlayerCombat* p = getownplayer.get();
    // levelcom is also raised when the fighter dies of health, so it does not by itself mean a
    // win. With no fighter found, only the two flags count.
    return EnemyWaveSystem::levelcom || timedOut_ || (p && p->isDead);
}

bool gameMangerScript::freezeWanted() const {
    const eng::Object* panel = gamepausepanel.get();
    // Asked by the panel's delayed button 2 s after it is shown, by which time any of these may
    // have changed.
    return pausing_ && panel && panel->activeInHierarchy() && !levelOver();
}

void gameMangerScript::cancelPause() {
    pausing_ = false;
    // A pause still in its fade would otherwise open the panel after the level has ended; hiding
    // the panel below deals with one already open.
    stopRoutine(kPausethegame);
    if (eng::Object* p = gamepausepanel.get()) {
        p->setActive(false);
    }
    world().setTimeScale(1.0f);
}

void gameMangerScript::onFrame() {
    // Looked up every frame while empty, so a fighter or music source that appears late is still
    // picked up.
    if (!getownplayer) {
        getownplayer = world().findOfType<PlayerCombat>();
    }
    if (!musicbg) {
        if (eng::Object* g = world().findByTag(tags::gamesounds)) {
            musicbg = g->get<eng::AudioSource>();
        }
    }
    eng::Store& s = store();
    if (eng::AudioSource* m = musicbg.get()) {
        m->setMute(s.read(keys::on_mus_but) == 1);
    }
    // Widened first, so the difference is taken in 64 bits: 12 enemies and 5 deaths show 7.
    const std::int64_t left = static_cast<std::int64_t>(totalenemiesinonelevel) - EnemyAI::enemiesdeathcount;
    setText(opponentremtext, std::to_string(left));
    if (leveltime <= 10) {
        if (eng::Label* l = timetext.get()) {
            l->color = textcolor;
        }
    }
    setText(timetext, std::to_string(leveltime));
    setText(scoretext, "$" + std::to_string(s.read(keys::score)));
    const std::string kills = std::to_string(EnemyAI::enemiesdeathcount);
    setText(killedenemies, kills);
    setText(com_killedenemies, kills);
    setText(pau_killedenemies, kills);
    setText(over_killedenemies, kills);
    // Until a time-out this reads as a knockout, so the text is already right when the fighter
    // goes down.
    setText(over_reasontext, timedOut_ ? "Time is up!" : "Knocked out!");
    setText(com_paidtext,
            "Paid $" +
                std::to_string(
                    gameTables(world()).level(gameTables(world()).levelAt(world().sceneIndex())).cash));
    // The doubling takes the whole stored score. Clearing the flag in the same write keeps the
    // next frame from paying again.
    if (s.read(keys::getttingdoublereward) == 1) {
        s.write({{keys::score, cash::doubled(s.read(keys::score))}, {keys::getttingdoublereward, 0}});
    }
    // While levelcom is set the request stays in the store; the countdown restarts from leveltime
    // once that flag clears.
    if (s.read(keys::resumecoroutine) == 1 && !EnemyWaveSystem::levelcom) {
        startCountdown();
        s.write(keys::resumecoroutine, 0);
    }
    // gamecom means the last level was completed, so there is no next one to offer.
    if (EnemyWaveSystem::gamecom) {
        if (eng::Object* nb = nextbutton.get()) {
            nb->setActive(false);
        }
    }
    setText(com_timeremainnig, std::to_string(leveltime));
    setText(timeremainnig, std::to_string(leveltime));
    // The clock stops but leveltime keeps its value, which the end screen shows as the time
    // remaining.
    if (EnemyWaveSystem::levelcom && coutt.value != 0) {
        stopRoutine(coutt);
    }
    // The level ended while the pause panel was open or about to open: its end screen and
    // delayed buttons need the world running, so the pause gives way.
    if (pausing_ && levelOver()) {
        cancelPause();
    }
}

void gameMangerScript::bannersDown() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->DestroyBannerAd();
        ads->DestroyBanner1Ad();
    }
}

void gameMangerScript::gamepausebutton() {
    // Once the attempt is decided, or while a pause is already on its way, there is nothing to pause.
    if (levelOver() || pausing_) {
        return;
    }
    pausing_ = true;
    buttonssoundsclip::click();
    Analytics::log(world(), events::Gamepause_click);
    // The clock stops at the press, not when the panel opens 2 s later, so the fade costs the
    // player no level time.
    stopRoutine(coutt);
    startRoutine(kPausethegame);
}

eng::Routine gameMangerScript::pausethegame() {
    world().service<EnemyManager>().DisableAllEnemyAI();
    setText(pau_timeremainnig, std::to_string(leveltime));
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
        if (eng::Image* img = f->image()) {
            img->setEnabled(true);
        }
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
    // The wait outlasts the 1.3 s fade; the fade's image is then switched off before the panel
    // appears.
    co_await eng::waitSeconds(2.0);
    if (ScreenFader* f = fader.get()) {
        if (eng::Image* img = f->image()) {
            img->setEnabled(false);
        }
    }
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAdside();
        ads->RequestRectangleBannerAd();
        ads->vexoorzelvo();
    }
    if (eng::Object* p = gamepausepanel.get()) {
        // The world still runs at this point: the panel's delayed button sets the time scale to
        // zero 2 s later, if freezeWanted() still agrees.
        p->setActive(true);
    }
}

void gameMangerScript::ungamepausebutton() {
    // Cleared so that a delayed button still waiting finds freezeWanted() false and does not stop
    // the world after the player has resumed.
    pausing_ = false;
    world().setTimeScale(1.0f);
    buttonssoundsclip::click();
    bannersDown();
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
        f->Fade(FadeKind::In, 0.5f, 0.0f);
        if (eng::Image* img = f->image()) {
            img->setEnabled(false);
        }
    }
    if (eng::Object* p = gamepausepanel.get()) {
        p->setActive(false);
    }
    world().service<EnemyManager>().EnableAllEnemyAI();
    // Pausing stopped the old routine for good; the new one picks up from leveltime.
    startCountdown();
}

// The pointer is held across the 2 s wait, so pass a string literal or other text that lives that
// long.
eng::Routine gameMangerScript::fadeAndLoad(const char* scene) {
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
        if (eng::Image* img = f->image()) {
            img->setEnabled(true);
        }
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
    co_await eng::waitSeconds(2.0);
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(false);
    }
    world().loadScene(scene);
}

eng::Routine gameMangerScript::backtomainmenu() {
    return fadeAndLoad("MainMenu");
}
eng::Routine gameMangerScript::nextlevelslectin() {
    return fadeAndLoad("LevelSelection");
}

void gameMangerScript::gotohome() {
    pausing_ = false;
    // Full speed must return before the routine starts: in a frozen world its 2 s wait would not
    // end and the menu would not load.
    world().setTimeScale(1.0f);
    buttonssoundsclip::click();
    bannersDown();
    Analytics::log(world(), events::Homebtn_click);
    startRoutine(kBacktomainmenu);
}

void gameMangerScript::restartbutton() {
    pausing_ = false;
    world().setTimeScale(1.0f);
    buttonssoundsclip::click();
    Analytics::log(world(), events::restart_click);
    bannersDown();
    // Loading the current scene by its own name starts the attempt over, at once and without a
    // fade.
    world().loadScene(world().sceneName());
}

void gameMangerScript::nextlevel() {
    pausing_ = false;
    world().setTimeScale(1.0f);
    buttonssoundsclip::click();
    bannersDown();
    startRoutine(kNextlevelslectin);
}

void gameMangerScript::doublereawds() {
    const GameTables& tables = gameTables(world());
    if (const int n = tables.levelAt(world().sceneIndex()); n != 0) {
        Analytics::log(world(), tables.level(n).doubleReward);
    }
    buttonssoundsclip::click();
    // A free-cash request that no ad consumed must not take this reward.
    store().write({{keys::getcash, 0}, {keys::doublerew, 1}});
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->ShowRewardedAd();
    }
}

void gameMangerScript::fakepunchactive() {
    if (eng::Object* b = punchfakebutton.get()) {
        b->setActive(true);
    }
}

void gameMangerScript::fakepunchdeeeactive() {
    if (eng::Object* b = punchfakebutton.get()) {
        b->setActive(false);
    }
}

const eng::MethodTable* gameMangerScript::methods() const {
    // Built on the first call and shared by all instances. The strings are separate from the C++
    // names, so renaming a method leaves its entry as it was.
    static const eng::MethodTable t =
        eng::Methods<gameMangerScript>()
            .on("gamepausebutton", &gameMangerScript::gamepausebutton)
            .on("ungamepausebutton", &gameMangerScript::ungamepausebutton)
            .on("gotohome", &gameMangerScript::gotohome)
            .on("restartbutton", &gameMangerScript::restartbutton)
            .on("nextlevel", &gameMangerScript::nextlevel)
            .on("doublereawds", &gameMangerScript::doublereawds)
            .on(std::string(messages::fakepunchactive), &gameMangerScript::fakepunchactive)
            .on(std::string(messages::fakepunchdeeeactive), &gameMangerScript::fakepunchdeeeactive)
            .routine(kCoutdowntime)
            .routine(kPausethegame)
            .routine(kBacktomainmenu)
            .routine(kNextlevelslectin)
            .build();
    return &t;
}
