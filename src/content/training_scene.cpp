/*
 * Assembles the practice scene in one pass: the street parts shared with the levels, a trigger box
 * that bounds the fight, the HUD and pause panel, one enemy as the dummy, and a side panel. The
 * TrainingRoom component ties the last two together: it holds a reference to the dummy, receives
 * the panel's button operations by name, and keeps pointers to the labels that start empty. It
 * must therefore exist before the panel is built.
 */
#include "content/training_scene.hpp"

#include "brawler/fight_area.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/level_init.hpp"
#include "brawler/screen_fader.hpp"
#include "brawler/screen_manager.hpp"
#include "combat/camera_follow.hpp"
#include "content/fight_hud.hpp"
#include "content/game_tables.hpp"
#include "content/street_parts.hpp"
#include "content/ui_kit.hpp"
#include "content/units.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "level/training_room.hpp"
#include "state/keys.hpp"

#include <string>

namespace content {

using namespace content::ui;

namespace {

constexpr float kStreetEnd = -14.0f;

void buildPanel(eng::World& w, eng::Object& uiRoot, TrainingRoom& room) {
    // On the left, below the cash and health: the dummy waits on the fighter's right, in view.
    eng::Object& side =
        box(w, "trainingpanel", uiRoot, {0.0f, 0.0f}, {330, 385}, {620, 560}, {0, 0, 0, 0.55f});
    // The backdrop covers a large part of the left side, so it lets touches through rather than
    // swallowing them.
    side.get<eng::Widget>()->catchesTouches = false;
    label(w, "trainingtitle", side, "Training room", {0.5f, 0.0f}, {0, 30}, 32, kGold, {460, 44});
    room.modeLabel = &label(w, "dummymodetext", side, "", {0.5f, 0.0f}, {0, 72}, 24, kText, {460, 32});
    const char* const modes[][2] = {
        {"Stand", "dummystand"}, {"Guard", "dummyguard"}, {"Attack", "dummyattack"}, {"Walk", "dummywalk"}};
    // Centres fall at -180, -60, 60 and 180, so buttons 110 wide keep a gap of 10.
    for (int i = 0; i < 4; ++i) {
        button(w, std::string("dummy") + modes[i][0], side, modes[i][0], {0.5f, 0.0f},
               {-180.0f + 120.0f * static_cast<float>(i), 118}, &room, modes[i][1], std::nullopt, {110, 48});
    }
    label(w, "movelisttitle", side, "Moves", {0.5f, 0.0f}, {0, 170}, 24, kGold, {460, 32});
    // The fight's own move list, the one the streets' pause panel shows; here it stays in view.
    float y = 200.0f;
    // Numbers the labels so that each has its own name. Rows start at 200 and step by 26: seven
    // end at 356, while an eighth, at 382, would run into the title at 390.
    int i = 0;
    for (const char* line : moveLines()) {
        label(w, "movelist" + std::to_string(i++), side, line, {0.5f, 0.0f}, {0, y}, 15, kText, {600, 24});
        y += 26.0f;
    }
    label(w, "lastinputstitle", side, "Last inputs", {0.5f, 0.0f}, {0, 390}, 22, kGold, {460, 30});
    room.inputsLabel = &label(w, "lastinputstext", side, "", {0.5f, 0.0f}, {0, 420}, 18, kText, {460, 28});
    room.damageLabel = &label(w, "blowdamagetext", side, "", {0.5f, 0.0f}, {0, 460}, 24, kText, {460, 32});
    button(w, "leavetrainingbutton", side, "Leave", {0.5f, 0.0f}, {0, 516}, &room, "leavetraining",
           std::nullopt, {180, 52});
}

} // namespace

void buildTraining(eng::World& w) {
    const Tables& tables = tablesOf(w);
    // Static because the reference below may bind to it; with no levels in the tables the street
    // is built from a default row.
    static const LevelRow none;
    const LevelRow& first = tables.levels.empty() ? none : tables.levels.front();
    buildStreet(w, first, kStreetEnd);
    CameraFollow& follow = buildCamera(w, first.camera, kStreetEnd);
    w.create("input").add<InputManager>();
    w.create("levelinit").add<LevelInit>();
    buildSounds(w, 1);
    buildSpawn(w);

    eng::Object& area = w.create("trainingarea");
    // With the street's end at -14 the centre is x = -3 and the width 14, so the area runs from
    // -10 to 4.
    area.setPosition({0.5f * kStreetEnd + 4.0f, 1.0f, 0.0f});
    auto& zone = area.add<eng::BoxCollider>();
    zone.size = {-kStreetEnd, 2.0f, 8.0f};
    zone.isTrigger = true;
    // The camera and the fight share this one collider.
    follow.CurrentAreaCollider = &zone;
    w.service<FightArea>().area = eng::Ref<eng::BoxCollider>(&zone);

    eng::Object& uiRoot = canvas(w, "UI");
    uiRoot.setTag(std::string(tags::UI));
    auto& sm = uiRoot.add<ScreenManager>();
    // The street's pause and HUD, without a clock and without ads.
    auto& gm = uiRoot.add<LevelPlay>();
    gm.clock = false;
    const Hud h = buildHud(w, uiRoot, gm);
    // Cleared only after buildHud, which sets them.
    gm.timeLabel = {};
    gm.opponentsLabel = {};
    gm.showsAds = false;
    buildPausePanel(w, uiRoot, gm, false);
    sm.UIMenus = {{std::string(screens::HUD), h.hud->ref(), true}};
    sm.touchControls = h.touch->ref();
    sm.UI_fader = &overlay(w, "fader", uiRoot).add<ScreenFader>();
    gm.fader = sm.UI_fader;

    // Level 1 adds no street scaling to the dummy, though makeEnemy still applies the stored
    // difficulty.
    auto& room = w.create("training").add<TrainingRoom>();
    // The dummy is one of the first street's crowd.
    room.dummy = makeEnemy(w, tables.crowdKind(1, 0), {-1.5f, 0.0f, 0.0f}, 1).ref();
    buildPanel(w, uiRoot, room);
}

} // namespace content
