#include "content/survival_scene.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/fight_area.hpp"
#include "brawler/health_system.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/level_init.hpp"
#include "brawler/screen_fader.hpp"
#include "brawler/screen_manager.hpp"
#include "combat/camera_follow.hpp"
#include "content/districts.hpp"
#include "content/game_tables.hpp"
#include "content/mode_menus.hpp"
#include "content/street_parts.hpp"
#include "content/ui_kit.hpp"
#include "content/units.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/delayed_button.hpp"
#include "level/level_play_manager.hpp"
#include "level/revive_offer.hpp"
#include "level/survival_run.hpp"
#include "state/keys.hpp"

namespace content {

using namespace content::ui;

namespace {

// The street: three crowds long, fought as one area.
constexpr float kStreetEnd = -28.0f;

// The result of the run, shown as the game-over screen is: the revive panel leads to it.
eng::Object& buildResult(eng::World& w, eng::Object& uiRoot, LevelPlay& gm, SurvivalRun& run) {
    eng::Object& over = screenPanel(w, std::string(screens::GameOver), uiRoot, {0.05f, 0.04f, 0.12f, 1.0f});
    run.resultTitle =
        &label(w, "surv_resulttitle", over, "Run over", {0.5f, 0.0f}, {0, 140}, 56, kText, {800, 70});
    run.resultScore = &label(w, "surv_resultscore", over, "0", {0.5f, 0.0f}, {0, 230}, 64, kGold, {600, 80});
    run.resultWave = &label(w, "surv_resultwave", over, "", {0.5f, 0.0f}, {0, 300}, 30, kText, {600, 40});
    run.resultSeed = &label(w, "surv_resultseed", over, "", {0.5f, 0.0f}, {0, 345}, 26, kText, {600, 36});
    run.resultPaid = &label(w, "surv_resultpaid", over, "", {0.5f, 0.0f}, {0, 390}, 30, kGold, {600, 40});
    run.resultPlace = &label(w, "surv_resultplace", over, "", {0.5f, 0.0f}, {0, 435}, 28, kText, {600, 40});
    gm.overKillsLabel =
        &label(w, "over_killedenemies", over, "0", {0.5f, 0.0f}, {0, 480}, 28, kText, {300, 40});
    button(w, "overhomebutton", over, "Home", {0.5f, 1.0f}, {-160, -130}, &gm, "gotohome")
        .object()
        .add<DelayedButton>();
    button(w, "overrestartbutton", over, "Again", {0.5f, 1.0f}, {160, -130}, &gm, "restartbutton")
        .object()
        .add<DelayedButton>();
    return over;
}

void buildScreens(eng::World& w, SurvivalRun& run) {
    eng::Object& uiRoot = canvas(w, "UI");
    uiRoot.setTag(std::string(tags::UI));
    auto& sm = uiRoot.add<ScreenManager>();
    auto& gm = uiRoot.add<LevelPlay>();
    gm.clock = false;
    const Hud h = buildHud(w, uiRoot, gm);
    // The run, not the level's countdown, keeps these.
    run.timeLabel = gm.timeLabel;
    run.leftLabel = gm.opponentsLabel;
    gm.timeLabel = {};
    gm.opponentsLabel = {};
    // The run's own numbers in a column on the left, under the combo: clear of a boss's bar in the
    // middle and of the touch buttons on the right, however large the player makes them.
    run.waveLabel =
        &label(w, "survwavetext", *h.hud, "Wave 1", {0.0f, 0.0f}, {140, 232}, 30, kGold, {200, 40});
    run.scoreLabel = &label(w, "survscoretext", *h.hud, "0", {0.0f, 0.0f}, {140, 272}, 30, kGold, {200, 40});
    run.districtLabel = &label(w, "survdistrict", *h.hud, "", {0.0f, 0.0f}, {140, 306}, 20, kText, {200, 26});
    buildPausePanel(w, uiRoot, gm);
    eng::Object& revive = buildRevivePanel(w, uiRoot);
    eng::Object& over = buildResult(w, uiRoot, gm, run);
    sm.UIMenus = {{std::string(screens::HUD), h.hud->ref(), true},
                  {std::string(screens::revivepanel), revive.ref(), false},
                  {std::string(screens::GameOver), over.ref(), false}};
    sm.touchControls = h.touch->ref();
    sm.UI_fader = &overlay(w, "fader", uiRoot).add<ScreenFader>();
    gm.fader = sm.UI_fader;
    revive.setActive(false);
    over.setActive(false);
    w.create("revive").add<ReviveOffer>();
}

} // namespace

void buildSurvival(eng::World& w) {
    openStreet(w, "survivalarea", kStreetEnd);

    eng::Object& runObject = w.create("survival");
    auto& run = runObject.add<SurvivalRun>();
    run.streetStart = 4.0f;
    run.streetEnd = kStreetEnd + 4.0f;
    run.spawn = [](eng::World& world, const SurvivalRun::Spawn& one, eng::Vec3 at) -> eng::Object& {
        const Tables& t = tablesOf(world);
        // A district's boss is the one that closes its streets: the first boss from its first street on.
        int kind = -1;
        for (int level = district(one.district - 1).firstLevel;
             one.boss && kind < 0 && level <= static_cast<int>(t.levels.size()); ++level) {
            kind = t.bossOf(level);
        }
        if (kind < 0) {
            kind = t.crowdKind(one.mix, one.roll);
        }
        eng::Object& e = makeEnemy(world, kind, at, one.mix);
        // Made during play, the enemy's steps ran as it was made, before its kind was set: its
        // health is set again from the kind it now has.
        if (auto* ai = e.get<EnemyAI>()) {
            if (auto* hp = e.get<HealthSystem>()) {
                hp->MaxHp = ai->kind.health;
                hp->CurrentHp = ai->kind.health;
            }
        }
        return e;
    };
    run.districtName = [](int d) { return std::string(district(d - 1).name); };
    run.districtTrack = [](int d) { return districtTrack(district(d - 1).firstLevel); };
    buildScreens(w, run);
    // The run is fought at the chosen difficulty, like the streets, and says so on its HUD.
    applyLevelDifficulty(w);
}

} // namespace content
