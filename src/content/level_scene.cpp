/*
 * Turns one level's table row into a playable street. buildLevel gets the number of waves from the
 * row's enemy count and the street's length from the waves, and the other builders place walls,
 * camera, screens, props and enemies by those numbers. The screens hang on one canvas object that
 * also carries LevelPlay and ScreenManager, and their builders store in those two the labels and
 * panels that change during play. The camera has to exist before the waves, as the first wave's
 * area is written into it, and the difficulty is applied last, once the enemies stand in the
 * street.
 */
#include "content/level_scene.hpp"

#include "brawler/breakable_prop.hpp"
#include "brawler/camera_shake.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/level_init.hpp"
#include "brawler/screen_fader.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/slow_motion_effect.hpp"
#include "brawler/sound_player.hpp"
#include "combat/camera_follow.hpp"
#include "combat/fighter_spawn_point.hpp"
#include "combat/weapon_pickup.hpp"
#include "content/boss_hud.hpp"
#include "content/districts.hpp"
#include "content/fight_hud.hpp"
#include "content/game_tables.hpp"
#include "content/mode_menus.hpp"
#include "content/model.hpp"
#include "content/sounds.hpp"
#include "content/street_parts.hpp"
#include "content/ui_kit.hpp"
#include "content/units.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/cash_label.hpp"
#include "level/delayed_button.hpp"
#include "level/focus_pause.hpp"
#include "level/level_play_manager.hpp"
#include "level/level_wave_system.hpp"
#include "level/menu_scene_keeper.hpp"
#include "level/revive_offer.hpp"
#include "level/reward_manager.hpp"
#include "services/ad_services.hpp"
#include "services/analytics_startup.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace content {

namespace {

// World units of street per wave. It is also the width of a wave's area, so neighbouring areas
// meet without a gap, and it has to hold the spread of enemies worked out in buildWaves.
constexpr float kWaveLength = 14.0f;

// A solid block on the Environment layer, drawn at the size it collides at. With trigger set it
// gets no Model, so it is an unseen zone and a caller has no colour to change on it.
eng::Object& box(eng::World& w, const char* name, eng::Vec3 center, eng::Vec3 size,
                 eng::Vec4 color = {0.4f, 0.4f, 0.42f, 1.0f}, bool trigger = false) {
    eng::Object& o = w.create(name);
    o.setLayer(eng::Physics::layer(layers::Environment));
    o.setPosition(center);
    auto& b = o.add<eng::BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    if (!trigger) {
        auto& m = o.add<Model>();
        m.size = size;
        m.color = color;
    }
    return o;
}

// The boss, where the level has one, leads its last wave; the crowds are as the kinds' shares say.
int kindFor(const Tables& tables, int level, int wave, int waves, int i, int j) {
    // A negative index means the level has no boss. In a one-wave level the last wave is also the
    // first, so the boss is met at once. It takes the place of one of the level's enemies and is
    // not added to them.
    if (const int boss = tables.bossOf(level); boss >= 0 && wave == waves - 1 && i == 0) {
        return boss;
    }
    // j counts through the whole level while i starts again in each wave, so the mix of kinds runs
    // on from wave to wave. The boss uses up a j too: with two waves of four, the boss stands at j
    // = 4 and the crowd goes on from 5.
    return tables.crowdKind(level, j);
}

// Built on the first call and shared from then on by crates and weapons alike. The recipe captures
// nothing and takes its world as an argument, so one prefab can serve more than one world.
eng::PrefabRef piecesPrefab() {
    static const eng::PrefabRef p =
        std::make_shared<const eng::Prefab>(eng::Prefab{"pieces", [](eng::World& w) -> eng::Object& {
                                                            eng::Object& o = w.create("pieces");
                                                            auto& m = o.add<Model>();
                                                            m.size = {1.0f, 0.15f, 1.0f};
                                                            m.color = {0.45f, 0.3f, 0.15f, 1.0f};
                                                            return o;
                                                        }});
    return p;
}

// The recipe runs when the prefab is instantiated, which may be long after this call has returned,
// so name, size and colour are captured by value; references to the parameters would dangle.
eng::PrefabRef weaponModel(const std::string& name, eng::Vec3 size, eng::Vec4 color) {
    return std::make_shared<const eng::Prefab>(
        eng::Prefab{name, [name, size, color](eng::World& w) -> eng::Object& {
                        eng::Object& o = w.create(name);
                        auto& m = o.add<Model>();
                        m.kind = Model::Kind::Weapon;
                        m.size = size;
                        m.color = color;
                        return o;
                    }});
}

// A bat wears out by use; a pipe only by the blows it lands.
void placeWeapon(eng::World& w, eng::Vec3 at, int level, bool bat) {
    const std::string name = bat ? "bat" : "pipe";
    const eng::Vec3 size = bat ? eng::Vec3{0.12f, 0.9f, 0.12f} : eng::Vec3{0.08f, 1.1f, 0.08f};
    const eng::Vec4 color = bat ? eng::Vec4{0.6f, 0.42f, 0.22f, 1.0f} : eng::Vec4{0.6f, 0.62f, 0.66f, 1.0f};
    eng::Object& o = w.create("weapon:" + name);
    o.setPosition(at);
    auto& m = o.add<Model>();
    m.kind = Model::Kind::Weapon;
    m.size = size;
    m.color = color;
    auto& pick = o.add<WeaponPickup>();
    pick.SFX = "pickup";
    pick.pickUpRange = 1.0f;
    auto weapon = std::make_shared<Weapon>();
    weapon->weaponName = name;
    weapon->degenerateType = bat ? DEGENERATETYPE::DEGENERATEONUSE : DEGENERATETYPE::DEGENERATEONHIT;
    weapon->setTimesToUse(bat ? 4 : 5);
    // Integer division adds one point of damage every three levels: 5 in levels 1 and 2, 6 from
    // level 3, 8 at level 10. Nobody holds the weapon yet, so the object reference is empty.
    auto hit = std::make_shared<DamageObject>(5 + level / 3, eng::ObjectRef{});
    hit->animTrigger = clips::Swing;
    hit->duration = 0.5f;
    hit->hitTime = 0.25f;
    hit->CollSize = 1.3f;
    hit->collDistance = 1.0f;
    hit->collHeight = 1.0f;
    hit->knockDown = !bat;
    hit->knockBackForce = 3.0f;
    hit->hitSFX = "hit_heavy";
    hit->hitStop = 6; // a weapon lands heaviest of all
    weapon->damageObject = hit;
    weapon->useSound = "weapon_swing";
    weapon->breakSound = "weapon_break";
    weapon->playerHandPrefab = weaponModel("inhand:" + name, size, color);
    weapon->weaponEndState = piecesPrefab();
    pick.weapon = weapon;
}

} // namespace

// The street and its walls and buildings, in the level's own colours.
void buildStreet(eng::World& w, const LevelRow& row, float streetEnd) {
    // The street runs towards world -X, which is screen right.
    // Each level has its own colour of brick and asphalt, darker as the night goes on.
    const float dusk = row.street.dusk;
    const eng::Vec4 asphalt{0.30f * dusk, 0.30f * dusk, 0.33f * dusk, 1.0f};
    const eng::Vec4 brick{row.street.brickRed * dusk, 0.32f * dusk, 0.26f * dusk, 1.0f};
    // streetEnd is negative, so -streetEnd + 40 is the street's length and 40 more. With two waves
    // it is -28: the floor is 68 long about x = -14 and runs from 20 to -48, past the walls at 8
    // and -36. Centre -0.5 and height 1 put its top at y = 0.
    box(w, "street", {streetEnd * 0.5f, -0.5f, 0.0f}, {-streetEnd + 40.0f, 1.0f, 12.0f}, asphalt);
    // Kerb and front edge bound the lanes: one unit thick about z = -4.5 and 4.5, they leave the
    // ground from -4 to 4, the same depth of 8 that buildWaves gives its areas.
    box(w, "kerb", {streetEnd * 0.5f, 0.5f, -4.5f}, {-streetEnd + 40.0f, 1.0f, 1.0f}, brick);
    eng::Object& edge =
        box(w, "frontedge", {streetEnd * 0.5f, 1.5f, 4.5f}, {-streetEnd + 40.0f, 3.0f, 1.0f}, brick);
    edge.get<Model>()->color.w = 0.0f; // the near wall holds the fight in but is not drawn
    box(w, "startwall", {8.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 12.0f}, brick);
    box(w, "endwall", {streetEnd - 8.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 12.0f}, brick);
    // Fronts 7.5 wide on a step of 9 leave gaps of 1.5. A one-wave street ends at -14 and gets
    // two, at 4 and -5. The sine varies their heights without a random number, so a street is
    // built the same each time.
    for (float x = 4.0f; x > streetEnd; x -= 9.0f) {
        box(w, "building", {x, 5.0f, -8.0f}, {7.5f, 10.0f + 2.0f * std::sin(x), 3.0f},
            {brick.x * 0.8f, brick.y * 0.9f, brick.z, 1.0f});
    }
}

// Returns the follow component because it is not complete yet: buildLevel passes it on to
// buildWaves, which sets the area it starts in.
CameraFollow& buildCamera(eng::World& w, const Framing& framing, float streetEnd) {
    eng::Object& cam = w.create("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0.0f, 3.0f, 9.0f});
    auto& follow = cam.add<CameraFollow>();
    // Left and right are as seen on screen, where the street runs right towards -X, so MaxRight is
    // the smaller number: with two waves the limits are 2 and -26. The left limit is also the x of
    // the spawn point.
    follow.MinLeft = 2.0f;
    follow.MaxRight = streetEnd + 2.0f;
    follow.UseWaveAreaCollider = true;
    follow.AreaColliderViewOffset = -4.0f;
    follow.heightOffset = -framing.height;
    follow.distanceToTarget = framing.distance;
    follow.viewAngle = framing.tilt;
    follow.fieldOfView = framing.fov;
    follow.spreadOut = framing.spreadOut;
    // Near as it is, the camera keeps its distance when the fighter changes lanes, so the
    // fighter keeps its size on screen.
    follow.FollowZAxis = true;
    follow.DampZ = 2.0f;
    cam.add<CameraShake>();
    cam.add<SlowMotionEffect>();
    return follow;
}

void buildSounds(eng::World& w, int level) {
    eng::Object& sounds = w.create("sounds");
    auto& sp = sounds.add<SoundPlayer>();
    // A sound's name doubles as its clip, so the two must stay the same in kSoundNames and in the
    // stored clips.
    for (std::string_view n : kSoundNames) {
        AudioItem item;
        item.name = std::string(n);
        item.clip = {std::string(n)};
        item.MinTimeBetweenCall = 0.05f;
        sp.AudioList.push_back(item);
    }
    // The menu music stops before the street's starts.
    MenuSceneKeeper::leaveMenus();
    eng::Object& music = w.create("gamesounds");
    music.setTag(std::string(tags::gamesounds));
    auto& track = music.add<eng::AudioSource>();
    track.clip = districtTrack(level);
    track.loop = true;
    track.playOnStart = true;
    track.volume = 0.7f;
    addSoundCues(music);
}

void buildSpawn(eng::World& w) {
    eng::Object& spawn = w.create("spawnpoint");
    // Inside the first wave's area, which spans x from 4 to -10, so the player starts within the
    // opening fight's bounds.
    spawn.setPosition({2.0f, 0.0f, 0.0f});
    auto& sps = spawn.add<PlayerSpawnPoint>();
    sps.defaultPlayerPrefab = fighterPrefab(0);
    // Filled in table order, so a place in the list is the fighter's index, as in fighterPrefab.
    // No check is made here of which fighters the player owns.
    for (int i = 0; i < fighterCount(w); ++i) {
        sps.playersselect.push_back(fighterPrefab(i));
    }
}

// Gives gm the labels that change during play. Both groups go back to buildScreens because
// ScreenManager holds them separately: the HUD as one of its menus, the touch controls, a child of
// the HUD, by themselves.
Hud buildHud(eng::World& w, eng::Object& uiRoot, LevelPlay& gm) {
    using namespace content::ui;
    using content::ui::box; // the widget, not the street's box
    eng::Object& hud = group(w, std::string(screens::HUD), uiRoot);
    // The HUD sits below the top banner strip.
    box(w, "hudbar", hud, {0.5f, 0.0f}, {0, 55}, {1280, 110}, {0, 0, 0, 0.35f})
        .get<eng::Widget>()
        ->catchesTouches = false;
    gm.cashLabel = &label(w, "scoretext", hud, "$0", {0.0f, 0.0f}, {140, 80}, 32, kGold, {240, 44});
    gm.timeLabel = &label(w, "timetext", hud, "0", {0.5f, 0.0f}, {0, 80}, 40, kText, {160, 48});
    buildHealthBar(w, hud);
    label(w, "opponentslabel", hud, "Opponents", {1.0f, 0.0f}, {-420, 64}, 20, kText, {150, 28});
    gm.opponentsLabel =
        &label(w, "opponentremtext", hud, "0", {1.0f, 0.0f}, {-420, 96}, 28, kText, {150, 32});
    label(w, "killslabel", hud, "Defeated", {1.0f, 0.0f}, {-260, 64}, 20, kText, {150, 28});
    gm.killsLabel = &label(w, "killedenemies", hud, "0", {1.0f, 0.0f}, {-260, 96}, 28, kText, {150, 32});
    buildBossHud(w, hud);
    // The clock on show is timetext. This label is inactive and of size 1, there for gm's pointer
    // and not for the player's eye.
    gm.timeLeftLabel = &label(w, "timeremainnig", hud, "0", {0.5f, 0.0f}, {0, 100}, 1);
    gm.timeLeftLabel->object().setActive(false);
    const PausePlace pause;
    button(w, "pausebutton", hud, "II", pause.anchor, pause.at, &gm, "gamepausebutton", std::nullopt,
           pause.size);

    eng::Object& touch = group(w, "touchcontrols", hud);
    buildStickAndMoves(w, touch);
    buildFightHud(w, hud, touch);
    // It reads Take but sends the Punch action, so it works as a second punch button. It starts
    // inactive, and gm keeps a reference by which to bring it out.
    eng::Object& hint =
        box(w, "punchfakebutton", hud, {1.0f, 1.0f}, {-380, -90}, {120, 120}, {1.0f, 0.85f, 0.2f, 0.6f});
    hint.add<TouchControl>().action = std::string(actions::Punch);
    hint.add<eng::Label>().text = "Take";
    hint.setActive(false);
    gm.punchHint = hint.ref();
    return {&hud, &touch};
}

// This panel is not among ScreenManager's menus; gm.pausePanel is its handle, and the builder puts
// the panel away itself, where the other panels leave that to buildScreens. Without
// movesAndTraining it has just the counters and the three buttons.
void buildPausePanel(eng::World& w, eng::Object& uiRoot, LevelPlay& gm, bool movesAndTraining) {
    using namespace content::ui;
    using content::ui::box; // the widget, not the street's box
    eng::Object& pause = screenPanel(w, "gamepausepanel", uiRoot);
    label(w, "pausetitle", pause, "Paused", {0.5f, 0.0f}, {0, 120}, 56);
    eng::Label& pauCash = label(w, "pau_scoretext", pause, "$0", {0.5f, 0.0f}, {0, 200}, 32, kGold);
    pauCash.object().add<CashLabel>();
    gm.pauseCashLabel = &pauCash;
    label(w, "pausekillslabel", pause, "Defeated", {0.5f, 0.0f}, {-120, 260}, 24, kText, {220, 32});
    gm.pauseKillsLabel =
        &label(w, "pau_killedenemies", pause, "0", {0.5f, 0.0f}, {-120, 300}, 32, kText, {220, 40});
    label(w, "pausetimelabel", pause, "Time left", {0.5f, 0.0f}, {120, 260}, 24, kText, {220, 32});
    gm.pauseTimeLeftLabel =
        &label(w, "pau_timeremainnig", pause, "0", {0.5f, 0.0f}, {120, 300}, 32, kText, {220, 40});
    eng::Button& resume = button(w, "resumebutton", pause, "Resume", {0.5f, 1.0f}, {-230, -160}, &gm,
                                 "ungamepausebutton", std::nullopt, {200, 64});
    resume.preferredFocus = true;
    resume.object().add<ResumeButton>();
    button(w, "pausehomebutton", pause, "Home", {0.5f, 1.0f}, {0, -160}, &gm, "gotohome", std::nullopt,
           {200, 64});
    button(w, "pauserestartbutton", pause, "Restart", {0.5f, 1.0f}, {230, -160}, &gm, "restartbutton",
           std::nullopt, {200, 64});
    if (movesAndTraining) {
        buildMoveList(w, pause);
        addTrainingButton(w, pause, gm);
    }
    pause.setActive(false);
    gm.pausePanel = pause.ref();
}

// Both answers go to the ReviveChoice on the panel itself, so no LevelPlay is needed here. The
// panel is returned active; buildScreens hides it after taking its reference.
eng::Object& buildRevivePanel(eng::World& w, eng::Object& uiRoot) {
    using namespace content::ui;
    using content::ui::box; // the widget, not the street's box
    eng::Object& revive = screenPanel(w, "revivepanel", uiRoot, {0.05f, 0.05f, 0.1f, 1.0f});
    auto& offer = revive.add<ReviveChoice>();
    label(w, "revivetitle", revive, "Knocked out!", {0.5f, 0.0f}, {0, 160}, 56);
    label(w, "reviveinfo", revive, "Watch an ad to get back up with full health", {0.5f, 0.0f}, {0, 240}, 28,
          kText, {900, 48});
    keepsPlaying(
        button(w, "yesbutton", revive, "Watch ad", {0.5f, 1.0f}, {-160, -200}, &offer, "yeswantreward"))
        .object()
        .add<DelayedButton>();
    button(w, "nobutton", revive, "No thanks", {0.5f, 1.0f}, {160, -200}, &offer, "nodntwantreawd")
        .object()
        .add<DelayedButton>();
    return revive;
}

namespace {

eng::Object& buildGameOver(eng::World& w, eng::Object& uiRoot, LevelPlay& gm) {
    using namespace content::ui;
    using content::ui::box; // the widget, not the street's box
    eng::Object& over = screenPanel(w, "GameOver", uiRoot, {0.12f, 0.02f, 0.02f, 1.0f});
    label(w, "gameovertitle", over, "Game over", {0.5f, 0.0f}, {0, 160}, 64, kText, {600, 80});
    gm.overReasonLabel = &label(w, "over_reasontext", over, "", {0.5f, 0.0f}, {0, 250}, 40,
                                {1.0f, 0.45f, 0.35f, 1.0f}, {600, 56});
    label(w, "overkillslabel", over, "Defeated", {0.5f, 0.0f}, {0, 320}, 24, kText, {300, 32});
    gm.overKillsLabel =
        &label(w, "over_killedenemies", over, "0", {0.5f, 0.0f}, {0, 360}, 36, kText, {300, 44});
    button(w, "overhomebutton", over, "Home", {0.5f, 1.0f}, {-160, -200}, &gm, "gotohome")
        .object()
        .add<DelayedButton>();
    keepsPlaying(
        button(w, "overrestartbutton", over, "Restart", {0.5f, 1.0f}, {160, -200}, &gm, "restartbutton"))
        .object()
        .add<DelayedButton>();
    return over;
}

eng::Object& buildLevelComplete(eng::World& w, eng::Object& uiRoot, LevelPlay& gm, int level) {
    using namespace content::ui;
    using content::ui::box; // the widget, not the street's box
    eng::Object& done = screenPanel(w, "LevelComplete", uiRoot, {0.02f, 0.09f, 0.04f, 1.0f});
    label(w, "completetitle", done, "Level " + std::to_string(level) + " complete!", {0.5f, 0.0f}, {0, 120},
          56, kText, {900, 64});
    label(w, "completecashlabel", done, "Your cash", {0.5f, 0.0f}, {0, 164}, 20, kText, {300, 24});
    eng::Label& comCash = label(w, "com_scoretext", done, "$0", {0.5f, 0.0f}, {0, 200}, 36, kGold);
    comCash.object().add<CashLabel>();
    gm.completeCashLabel = &comCash;
    label(w, "completekillslabel", done, "Defeated", {0.5f, 0.0f}, {-120, 260}, 24, kText, {220, 32});
    gm.completeKillsLabel =
        &label(w, "com_killedenemies", done, "0", {0.5f, 0.0f}, {-120, 300}, 32, kText, {220, 40});
    label(w, "completetimelabel", done, "Time left", {0.5f, 0.0f}, {120, 260}, 24, kText, {220, 32});
    gm.completeTimeLeftLabel =
        &label(w, "com_timeremainnig", done, "0", {0.5f, 0.0f}, {120, 300}, 32, kText, {220, 40});
    buildBestCombo(w, done);
    label(w, "completepaylabel", done, "This street's pay", {0.5f, 0.0f}, {0, 338}, 22, kText, {300, 28});
    gm.completePaidLabel = &label(w, "com_paidtext", done, "", {0.5f, 0.0f}, {0, 372}, 30, kGold, {400, 40});
    eng::Button& twice = button(w, "doublebutton", done, "Double cash (ad)", {0.5f, 1.0f}, {0, -280}, &gm,
                                "doublereawds", std::nullopt, {360, 64});
    twice.object().add<DelayedButton>();
    // One double reward per completion: the button is spent once its ad is on screen. When
    // neither network had an ad to show, the player may try again.
    twice.listeners.push_back([ref = eng::Ref<eng::Button>(&twice), &w] {
        // The button is held by a Ref and looked up on each press, so a listener that outlasts it
        // finds null and does nothing. The test reads which ad is up at that moment, so it has to
        // come after the request for one; that is why it is added once button() has been given
        // doublereawds.
        if (eng::Button* b = ref.get(); b && !AdServices::networksOf(w).showing().empty()) {
            b->interactable = false;
        }
    });
    button(w, "completehomebutton", done, "Home", {0.5f, 1.0f}, {-230, -160}, &gm, "gotohome", std::nullopt,
           {200, 64})
        .object()
        .add<DelayedButton>();
    button(w, "completerestartbutton", done, "Restart", {0.5f, 1.0f}, {0, -160}, &gm, "restartbutton",
           std::nullopt, {200, 64})
        .object()
        .add<DelayedButton>();
    eng::Button& next = button(w, "nextbutton", done, "Next", {0.5f, 1.0f}, {230, -160}, &gm, "nextlevel",
                               std::nullopt, {200, 64});
    keepsPlaying(next).object().add<DelayedButton>();
    gm.nextButton = next.object().ref();
    return done;
}

// The screens of the street: the HUD, the pause, revive, game-over and level-complete panels.
void buildScreens(eng::World& w, int level) {
    // Screens.
    using namespace content::ui;
    using content::ui::box; // the widget, not the street's box
    eng::Object& uiRoot = canvas(w, "UI");
    uiRoot.setTag(std::string(tags::UI));
    // The managers sit on the canvas object itself, so they stay active while the panels under it
    // come and go. gm has to exist before the builders that write their labels into it.
    auto& sm = uiRoot.add<ScreenManager>();
    auto& gm = uiRoot.add<LevelPlay>();
    uiRoot.add<FocusPause>();

    const Hud h = buildHud(w, uiRoot, gm);
    eng::Object& hud = *h.hud;
    eng::Object& touch = *h.touch;
    // A child of the canvas and not of the HUD, so hiding the HUD does not take the message away.
    eng::Label& timeout =
        label(w, "timeoutext", uiRoot, "Time is up!", {0.5f, 0.5f}, {0, -120}, 56, {1, 0.3f, 0.2f, 1});
    timeout.object().setActive(false);
    gm.timeOutLabel = &timeout;

    buildPausePanel(w, uiRoot, gm);
    eng::Object& revive = buildRevivePanel(w, uiRoot);
    eng::Object& over = buildGameOver(w, uiRoot, gm);
    eng::Object& done = buildLevelComplete(w, uiRoot, gm, level);
    addLevelCompleteStars(w, done);

    // The HUD is the one menu marked true, in step with the loop below, which hides the other
    // three once their contents, stars included, are in place.
    sm.UIMenus = {{std::string(screens::HUD), hud.ref(), true},
                  {std::string(screens::revivepanel), revive.ref(), false},
                  {std::string(screens::GameOver), over.ref(), false},
                  {std::string(screens::LevelComplete), done.ref(), false}};
    sm.touchControls = touch.ref();
    sm.UI_fader = &overlay(w, "fader", uiRoot).add<ScreenFader>();
    gm.fader = sm.UI_fader;
    for (eng::Object* o : {&revive, &over, &done}) {
        o->setActive(false);
    }
    w.create("revive").add<ReviveOffer>();
}

// Weapons in the street, one of each kind of wear, and crates that break.
void placeProps(eng::World& w, int level, float streetEnd) {
    placeWeapon(w, {-6.0f, 0.0f, 2.0f}, level, true);
    placeWeapon(w, {streetEnd * 0.5f, 0.0f, -2.0f}, level, false);
    for (int i = 0; i < 2 + level / 5; ++i) {
        const float x = -3.0f - 11.0f * static_cast<float>(i);
        // Short streets get fewer crates. They stand at -3, -14, -25 and so on, so a two-wave
        // street in level 10 asks for four and gets three: the next, at -36, is past its end at
        // -28. A crate exactly on the end stays, as the second does at -14 in a one-wave street.
        if (x < streetEnd) {
            break;
        }
        eng::Object& crate = w.create("crate");
        crate.setLayer(eng::Physics::layer(layers::DestroyableObject));
        crate.setPosition({x, 0.45f, -3.2f + static_cast<float>(i % 2) * 0.6f});
        crate.add<eng::BoxCollider>().size = {0.9f, 0.9f, 0.9f};
        auto& m = crate.add<Model>();
        m.size = {0.9f, 0.9f, 0.9f};
        m.color = {0.55f, 0.38f, 0.2f, 1.0f};
        crate.add<Breakable>().pieces = piecesPrefab();
    }
}

// The waves: an area each along the street and the enemies that wait in it.
void buildWaves(eng::World& w, const LevelRow& row, int level, int waves, CameraFollow& follow) {
    const int total = row.facts.enemies;
    int placed = 0; // the level's enemies so far, across its waves
    eng::Object& wavesObj = w.create("wavesystem");
    auto& ws = wavesObj.add<EnemyWaveSystem>();
    for (int wave = 0; wave < waves; ++wave) {
        // The 4 shifts the areas back so that the first takes in the spawn point: wave 0 is
        // centred on -3 and spans 4 to -10, wave 1 is centred on -17 and spans -10 to -24.
        const float center = -kWaveLength * (static_cast<float>(wave) + 0.5f) + 4.0f;
        eng::Object& area = w.create("area" + std::to_string(wave));
        area.setPosition({center, 1.0f, 0.0f});
        auto& ab = area.add<eng::BoxCollider>();
        ab.size = {kWaveLength, 2.0f, 8.0f};
        ab.isTrigger = true;
        EnemyWave ew;
        // A plain pointer, so the area object has to live as long as the wave system uses it.
        ew.AreaCollider = &ab;
        // The first waves take the remainder, one each: 14 enemies in three waves make 5, 5 and 4,
        // and the counts add up to total. A level with no enemies still gets one wave, with an
        // empty list.
        const int count = total / waves + (wave < total % waves ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            // The first crowd waits ahead, clear of the fighter; later ones close in from both sides.
            const bool behind = wave > 0 && i % 2 == 1;
            // These distances rely on buildLevel putting at most six in a wave: at i = 5 an enemy
            // ahead stands 6.5 from the centre and one behind 6, both inside the area's half width
            // of 7. In wave 1, centred on -17, the first four stand at -19, -12.6, -20.8 and
            // -11.8.
            const float x = behind ? center + 4.0f + 0.4f * static_cast<float>(i)
                                   : center - 2.0f - 0.9f * static_cast<float>(i);
            // Steps of 3 modulo 5 scatter the lanes: z goes -2, 1, -1, 2, 0, and the sixth enemy
            // is back at -2.
            const eng::Vec3 at{x, 0.0f, static_cast<float>((i * 3) % 5) - 2.0f};
            eng::Object& e = makeEnemy(w, kindFor(tablesOf(w), level, wave, waves, i, placed++), at, level);
            ew.EnemyList.push_back(e.ref());
        }
        if (wave == 0) {
            follow.CurrentAreaCollider = &ab; // before the camera's first frame
        }
        ws.EnemyWaves.push_back(std::move(ew));
    }
}

} // namespace

// Reads the same field that buildWaves shares out. A level without a row counts as 0.
int enemiesInLevel(const eng::World& world, int level) {
    const LevelRow* row = tablesOf(world).level(level);
    return row ? row->facts.enemies : 0;
}

void buildLevel(eng::World& w, int level) {
    // A level without a row is built from the defaults of an empty one.
    static const LevelRow none;
    const LevelRow* found = tablesOf(w).level(level);
    const LevelRow& row = found ? *found : none;
    const int total = row.facts.enemies;
    // Rounds up, so no wave has more than six: 6 enemies make one wave, 7 make two, 14 make three.
    // The minimum of one gives a street without enemies some length and keeps buildWaves from
    // dividing by zero.
    const int waves = std::max(1, (total + 5) / 6);
    const float streetEnd = -kWaveLength * static_cast<float>(waves);

    buildStreet(w, row, streetEnd);
    CameraFollow& follow = buildCamera(w, row.camera, streetEnd);
    w.create("input").add<InputManager>();
    w.create("levelinit").add<LevelInit>();

    buildSounds(w, level);
    buildSpawn(w);
    buildScreens(w, level);
    placeProps(w, level, streetEnd);
    w.create("levelcheck").add<AnalyticsLevelCheck>().levelName = row.startEvent;

    buildWaves(w, row, level, waves, follow);
    applyLevelDifficulty(w);
}

} // namespace content
