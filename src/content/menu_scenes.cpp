/*
 * Builds the four menu scenes: splash, main menu, fighter choice and level choice. Each builder
 * makes a canvas and a screen component, then creates the widgets and stores in that component
 * pointers or references to those it has to change later. Buttons reach their component through a
 * handler name given as a string, so the odd spellings have to match on both sides and the
 * compiler will not notice when they don't. Panels that open on demand are filled first and then
 * set inactive. The main menu shares its canvas among several components, one for each group of
 * panels.
 */
#include "content/menu_scenes.hpp"

#include "brawler/fighter_portrait.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/screen_fader.hpp"
#include "content/fight_hud.hpp"
#include "content/game_tables.hpp"
#include "content/mode_menus.hpp"
#include "content/services_object.hpp"
#include "content/sounds.hpp"
#include "content/ui_kit.hpp"
#include "content/units.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "frontend/character_select_screen.hpp"
#include "frontend/level_select_screen.hpp"
#include "frontend/main_menu_screen.hpp"
#include "frontend/menu_fader.hpp"
#include "frontend/settings_menu.hpp"
#include "frontend/splash_screen.hpp"
#include "frontend/touch_layout_panel.hpp"
#include "level/menu_scene_keeper.hpp"
#include "services/service_config.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"

#include <cstdio>

namespace content {

using namespace content::ui;

namespace {

const eng::Vec4 kBackdrop{0.08f, 0.09f, 0.14f, 1.0f};

// The menu music, kept alive through the menu scenes by the keeper on its object.
void menuMusic(eng::World& w) {
    // Called by the three menu builders after the splash, each time under the same object name.
    // The street's own builder calls MenuSceneKeeper::leaveMenus before it starts its track.
    eng::Object& m = w.create(std::string(names::music));
    auto& src = m.add<eng::AudioSource>();
    src.clip = "menu_music";
    src.loop = true;
    src.playOnStart = true;
    src.volume = 0.7f;
    m.add<MenuSceneKeeper>();
    // The menus' listener for the sounds nothing asks for (an ad's jingle), kept with the music.
    addSoundCues(m);
}

ScreenFader& screenFader(eng::World& w, eng::Object& parent) {
    return overlay(w, "fader", parent).add<ScreenFader>();
}

// A stand-in for a fighter model on display: the renderer draws the fighter its name says.
eng::Object& showcase(eng::World& w, const std::string& name, int fighter, eng::Vec3 at) {
    eng::Object& o = w.create(name);
    o.setPosition(at);
    o.setTag("Showcase");
    eng::Object& model = makeFighterModel(w, fighter);
    model.setParent(&o);
    // Done after parenting, so the model sits exactly on its holder wherever it was made. The
    // holder has the name, place and tag, and moving or turning it takes the model along, as the
    // main menu's Spinner does.
    model.setLocalPosition(eng::Vec3{0.0f});
    return o;
}

// The fighter the player last picked, to be the one the menus show; the first for a stored value
// that names no fighter.
int chosenFighter(eng::World& w) {
    // The stored number may not fit the present table, so both ends are checked: with five
    // fighters 0 to 4 pass, while -1 and 5 give 0. Callers can use the result as an index.
    const std::int32_t picked = w.store().read(keys::chosenFighter);
    return picked >= 0 && picked < fighterCount(w) ? picked : 0;
}

const eng::Vec4 kSmallButton{0.25f, 0.27f, 0.35f, 1.0f};

// A row of the "More settings" panel: its name on the left, then either a value between a
// minus and a plus button, or one button that shows the value and changes it.
eng::Label& settingRow(eng::World& w, eng::Object& box, SettingsMenu& sm, int row, const std::string& name,
                       const std::string& field, const std::string& down, const std::string& up) {
    // Rows are 42 apart from y = 92. Row 10, the last in use, is centred on 512 and ends at 532;
    // in the 600-high dialog the Done button begins at 537, so one more row would run into it.
    const float y = 92.0f + 42.0f * static_cast<float>(row);
    label(w, field + "name", box, name, {0.5f, 0.0f}, {-165, y}, 24, kText, {300, 40});
    // An empty up chooses the one-button form. down is then the handler that changes the value,
    // and the label returned is the button's own, so the caller updates either form through the
    // same kind of pointer.
    if (up.empty()) {
        // Centred on 165 and 206 wide, it covers x from 62 to 268, exactly the span from the minus
        // button's left edge to the plus button's right edge in the other form, so the column
        // stays even.
        eng::Button& b = button(w, field, box, "", {0.5f, 0.0f}, {165, y}, &sm, down, std::nullopt, {206, 40},
                                kSmallButton);
        b.object().get<eng::Label>()->size = 22.0f;
        return *b.object().get<eng::Label>();
    }
    button(w, down, box, "-", {0.5f, 0.0f}, {90, y}, &sm, down, std::nullopt, {56, 40}, kSmallButton);
    eng::Label& value = label(w, field, box, "", {0.5f, 0.0f}, {165, y}, 22, kGold, {90, 40});
    button(w, up, box, "+", {0.5f, 0.0f}, {240, y}, &sm, up, std::nullopt, {56, 40}, kSmallButton);
    return value;
}

// The two panels beyond the switches, over the settings panel.
void moreSettings(eng::World& w, eng::Object& c, eng::Object& settings, eng::Label& hint) {
    // SettingsMenu sits on the canvas and not on a panel of its own, as both its panels start
    // inactive. The two buttons that open them go into the settings panel, on either side of its
    // Done button.
    auto& sm = c.add<SettingsMenu>();
    sm.controlshint = &hint;
    button(w, "controlsbutton", settings, "Controls", {0.5f, 1.0f}, {-215, -60}, &sm, "opencontrols",
           std::nullopt, {180, 64});
    button(w, "moresettingsbutton", settings, "More", {0.5f, 1.0f}, {215, -60}, &sm, "openmoresettings",
           std::nullopt, {180, 64});

    eng::Object& more = dialog(w, "moresettingspanel", c, {680, 600});
    label(w, "moresettingstitle", more, "More settings", {0.5f, 0.0f}, {0, 40}, 40, kText, {500, 56});
    sm.musicVolumeLabel =
        &settingRow(w, more, sm, 0, "Music volume", "musicvolumetext", "musicvolumedown", "musicvolumeup");
    sm.effectsVolumeLabel = &settingRow(w, more, sm, 1, "Effects volume", "effectsvolumetext",
                                        "effectsvolumedown", "effectsvolumeup");
    sm.touchSizeLabel =
        &settingRow(w, more, sm, 2, "Touch buttons size", "touchsizetext", "touchsizedown", "touchsizeup");
    sm.touchOpacityLabel = &settingRow(w, more, sm, 3, "Touch buttons opacity", "touchopacitytext",
                                       "touchopacitydown", "touchopacityup");
    sm.fullScreenLabel = &settingRow(w, more, sm, 4, "Window", "fullscreenbutton", "togglefullscreen", "");
    sm.qualityLabel = &settingRow(w, more, sm, 5, "Picture quality", "qualitybutton", "nextquality", "");
    sm.frameRateLabel = &settingRow(w, more, sm, 6, "Frame rate", "frameratebutton", "toggleframerate", "");
    sm.reduceFlashingLabel =
        &settingRow(w, more, sm, 7, "Reduce flashing", "reduceflashingbutton", "togglereduceflashing", "");
    sm.reduceShakeLabel =
        &settingRow(w, more, sm, 8, "Reduce camera shake", "reduceshakebutton", "togglereduceshake", "");
    sm.hudTextLabel = &settingRow(w, more, sm, 9, "HUD text", "hudtextbutton", "togglehudtext", "");
    sm.vibrationLabel = &settingRow(w, more, sm, 10, "Vibration", "vibrationbutton", "togglevibration", "");
    button(w, "closemoresettings", more, "Done", {0.5f, 1.0f}, {0, -38}, &sm, "closemoresettings",
           std::nullopt, {200, 50});
    // dialog returns the inner box that takes the contents; its parent is the whole dialog. Hiding
    // and storing the parent is what makes the dialog open and close as one piece. The controls,
    // store, quit and settings dialogs do the same.
    more.parent()->setActive(false);
    sm.morePanel = more.parent()->ref();

    eng::Object& controls = dialog(w, "controlspanel", c, {680, 600});
    label(w, "controlstitle", controls, "Controls", {0.5f, 0.0f}, {0, 40}, 40, kText, {500, 56});
    label(w, "keyboardheading", controls, "Keyboard", {0.5f, 0.0f}, {40, 88}, 22, kGold, {190, 30});
    label(w, "padheading", controls, "Pad", {0.5f, 0.0f}, {240, 88}, 22, kGold, {170, 30});
    // The action's index ties a row together: it is the text handed to bindkey and bindpad, and
    // the place of the row's labels in bindingLabels and padbuttons. The labels have to be added
    // in this order, or a new binding would show on another action's row.
    for (std::size_t i = 0; i < kBindableActions; ++i) {
        const float y = 120.0f + 34.0f * static_cast<float>(i);
        const std::string n = std::to_string(i);
        label(w, "actionname" + n, controls, std::string(bindableActions()[i].shown), {0.5f, 0.0f}, {-200, y},
              22, kText, {230, 32});
        eng::Button& k = button(w, "keybuttons" + n, controls, "", {0.5f, 0.0f}, {40, y}, &sm, "bindkey", n,
                                {190, 30}, kSmallButton);
        k.object().get<eng::Label>()->size = 20.0f;
        sm.bindingLabels.emplace_back(k.object().get<eng::Label>());
        eng::Button& p = button(w, "padbuttons" + n, controls, "", {0.5f, 0.0f}, {240, y}, &sm, "bindpad", n,
                                {170, 30}, kSmallButton);
        p.object().get<eng::Label>()->size = 20.0f;
        sm.padbuttons.emplace_back(p.object().get<eng::Label>());
    }
    button(w, "resetbindings", controls, "Reset to defaults", {0.5f, 1.0f}, {-140, -45}, &sm, "resetbindings",
           std::nullopt, {290, 54});
    button(w, "closecontrols", controls, "Done", {0.5f, 1.0f}, {150, -45}, &sm, "closecontrols", std::nullopt,
           {200, 54});
    controls.parent()->setActive(false);
    sm.controlsPanel = controls.parent()->ref();
}

// The touch layout, opened from the settings panel: the street's touch buttons over the whole
// window where the street puts them, to be dragged and sized, with the buttons that size the
// chosen one, put them all back and close.
void touchLayoutPanel(eng::World& w, eng::Object& c, eng::Object& settings) {
    auto& tl = c.add<TouchLayoutPanel>();
    button(w, "touchlayoutbutton", settings, "Touch layout", {0.5f, 0.0f}, {0, 370}, &tl, "opentouchlayout",
           std::nullopt, {300, 56});
    eng::Object& p = panel(w, std::string(screens::touchlayoutpanel), c, {0.07f, 0.08f, 0.12f, 0.97f});
    // The panel lies over the settings dialog and the rest of the menu, whose buttons are still
    // there beneath it.
    p.get<eng::Widget>()->modal = true;
    // The street's buttons get a group of their own, apart from the title and the Smaller, Bigger,
    // Reset and Done buttons, so that what can be dragged is kept separate from what works the
    // panel.
    eng::Object& preview = group(w, std::string(screens::touchlayoutpreview), p);
    const PausePlace pause;
    // The pause's stand-in: drawn as the street's, pressed by nothing here.
    eng::Object& stand = box(w, "pausebutton", preview, pause.anchor, pause.at, pause.size, kButton);
    auto& mark = stand.add<eng::Label>();
    mark.text = "II";
    mark.size = 26.0f;
    // The same call builds the stick and moves in buildHud, and PausePlace is shared with it too,
    // so a change to the street's layout shows up here without a second edit.
    buildStickAndMoves(w, preview);
    buildFightButtons(w, preview);
    label(w, "touchlayouttitle", p, "Drag a button where your thumb wants it", {0.5f, 0.0f}, {0, 140}, 30,
          kText, {900, 44});
    tl.chosenLabel = &label(w, "touchlayoutchosen", p, "", {0.5f, 0.0f}, {0, 190}, 24, kGold, {600, 36});
    struct Action {
        const char* name;
        const char* text;
        float x;
    };
    // A name here is both the object's name and the handler called on TouchLayoutPanel, so
    // renaming an entry changes what the button does. Buttons 210 wide at steps of 230 leave 20
    // between them, centred on the panel.
    static constexpr Action kActions[] = {{"touchlayoutsmaller", "Smaller", -345.0f},
                                          {"touchlayoutbigger", "Bigger", -115.0f},
                                          {"touchlayoutreset", "Reset", 115.0f},
                                          {"closetouchlayout", "Done", 345.0f}};
    for (const Action& a : kActions) {
        button(w, a.name, p, a.text, {0.5f, 0.0f}, {a.x, 60}, &tl, a.name, std::nullopt, {210, 64});
    }
    p.setActive(false);
    tl.panel = p.ref();
}

// The store's panel (free cash for an ad) and the quit question.
void storeAndQuitPanels(eng::World& w, eng::Object& c, MainMenuScreen& mm) {
    eng::Object& store = dialog(w, "storepanel", c, {640, 420});
    label(w, "storetitle", store, "Store", {0.5f, 0.0f}, {0, 50}, 44);
    mm.storeCashLabel = &label(w, "insidestorescoretext", store, "$0", {0.5f, 0.0f}, {0, 130}, 40, kGold);
    button(w, "freecashbutton", store, "Free $50 (watch ad)", {0.5f, 0.0f}, {0, 230}, &mm, "rewadedcsh",
           std::nullopt, {380, 70});
    button(w, "closestore", store, "Close", {0.5f, 1.0f}, {0, -60}, &mm, "closestorebutton");
    store.parent()->setActive(false);
    mm.storePanel = store.parent()->ref();

    eng::Object& quit = dialog(w, "quitpanel", c, {560, 300});
    label(w, "quittitle", quit, "Leave the streets?", {0.5f, 0.0f}, {0, 70}, 36, kText, {500, 60});
    label(w, "quitinfo", quit, "Your cash and fighters are saved.", {0.5f, 0.0f}, {0, 135}, 24, kText,
          {500, 40});
    button(w, "yesquit", quit, "Quit", {0.5f, 1.0f}, {-130, -70}, &mm, "yesquitsbutton", std::nullopt,
           {200, 64});
    button(w, "cancelquit", quit, "Stay", {0.5f, 1.0f}, {130, -70}, &mm, "cancelsquitbutton", std::nullopt,
           {200, 64});
    quit.parent()->setActive(false);
    mm.quitPanel = quit.parent()->ref();
}

// The level grid's fader, with the word it shows while a street loads.
MenuFader& loadingFader(eng::World& w, eng::Object& c) {
    eng::Object& fader = overlay(w, "fader", c);
    auto& f = fader.add<MenuFader>();
    // overlay supplies the image; MenuFader needs to be told of it, unlike ScreenFader in
    // screenFader, which is added without further setup.
    f.img = fader.get<eng::Image>();
    // A child of the fader, in its bottom right corner. It starts inactive, so the fader can cover
    // the screen without the word showing.
    eng::Object& loading = label(w, "loading", fader, "Loading...", {1.0f, 1.0f}, {-160, -50}, 32).object();
    loading.setActive(false);
    f.loading = loading.ref();
    return f;
}

} // namespace

void buildSplash(eng::World& w) {
    // None of the other builders here makes these services, so the splash is the scene that brings
    // them up.
    buildRunServices(w);
    eng::Object& c = canvas(w, "SplashUI");
    panel(w, "splashbackdrop", c, kBackdrop);
    label(w, "splashtitle", c, std::string(config::gameName), {0.5f, 0.5f}, {0, -80}, 96, kGold, {900, 120});
    label(w, "splashsub", c, "street fighting", {0.5f, 0.5f}, {0, 10}, 32, kText, {600, 48});
    box(w, "loadingframe", c, {0.5f, 1.0f}, {0, -100}, {620, 28}, {0.2f, 0.2f, 0.25f, 1.0f});
    // The gold bar is 600 by 16 inside a frame of 620 by 28 with the same centre, which leaves a
    // border of 10 at the ends and 6 above and below. The frame is made first and the bar after
    // it.
    eng::Object& bar = box(w, "loadingimage", c, {0.5f, 1.0f}, {0, -100}, {600, 16}, kGold);
    auto& barImg = *bar.get<eng::Image>();
    // With a horizontal fill the bar keeps its full size and shows a part of its length, so
    // LoadingBar needs nothing but the image to display progress.
    barImg.fill = eng::FillMethod::Horizontal;
    eng::Object& loader = w.create("loadingbar", &c);
    loader.add<LoadingBar>().barImage = &barImg;
    auto& sm = w.create("splash").add<SplashScreen>();
    sm.fader = &screenFader(w, c);
    addSplashSting(sm.object());
}

void buildMainMenu(eng::World& w) {
    menuMusic(w);
    eng::Object& c = canvas(w, "MainMenuUI");
    auto& mm = c.add<MainMenuScreen>();
    // The same colour as the other backdrops but at 0.55 alpha, so the fighter on display shows
    // through. It lets touches pass, as that fighter is itself stored below as fightersButton.
    panel(w, "menubackdrop", c, {kBackdrop.x, kBackdrop.y, kBackdrop.z, 0.55f})
        .get<eng::Widget>()
        ->catchesTouches = false;
    label(w, "menutitle", c, std::string(config::gameName), {0.5f, 0.0f}, {0, 112}, 72, kGold, {560, 100});
    mm.cashLabel = &label(w, "scoretext", c, "$0", {0.0f, 0.0f}, {150, 90}, 36, kGold, {240, 48});
    // Kept in a local because SettingsMenu, made further down in moreSettings, gets a pointer to
    // it. The text as built names one fixed set of keys, while the controls panel lets the player
    // bind others.
    eng::Label& hint = label(
        w, "controlshint", c,
        "Arrows move  \u00b7  J punch  \u00b7  K kick  \u00b7  L guard  \u00b7  Space jump  \u00b7  Shift "
        "run  \u00b7  I special  \u00b7  O dodge",
        {0.5f, 0.0f}, {0, 190}, 20, {0.8f, 0.82f, 0.9f, 1.0f}, {1200, 32});
    button(w, "playbutton", c, "Play", {0.5f, 1.0f}, {0, -150}, &mm, "loadcharacterscen", std::nullopt,
           {300, 84})
        .preferredFocus = true;
    button(w, "settingsbutton", c, "Settings", {0.0f, 0.0f}, {160, 330}, &mm, "seetingsbutton");
    button(w, "storebutton", c, "Store", {0.0f, 0.0f}, {160, 410}, &mm, "storebutton");
    button(w, "quitbutton", c, "Quit", {1.0f, 1.0f}, {-160, -80}, &mm, "quitsbutton");
    // The buttons that lead out of the game pass their address as the handler's argument, so the
    // page is chosen here and the handler just receives it.
    button(w, "ratebutton", c, "Rate", {1.0f, 1.0f}, {-160, -160}, &mm, "ratesu",
           std::string(config::storeLink));
    button(w, "moregamesbutton", c, "More games", {1.0f, 1.0f}, {-160, -240}, &mm, "moregame",
           "https://apps.kestrune.example/store/developer?id=kestrune");
    button(w, "policybutton", c, "Privacy", {1.0f, 0.0f}, {-160, 50}, &mm, "policygame",
           "https://kestrune.example.com/privacy", {200, 56});
    button(w, "sharebutton", c, "Share", {0.0f, 0.0f}, {160, 250}, &mm, "sharebutton");
    button(w, "promo1button", c, "New: Kestrune Rally", {0.5f, 1.0f}, {-175, -60}, &mm, "ads1",
           "https://apps.kestrune.example/store/details?id=com.kestrune.rally", {320, 44},
           {0.2f, 0.4f, 0.7f, 1.0f});
    button(w, "promo2button", c, "New: Kestrune Chess", {0.5f, 1.0f}, {175, -60}, &mm, "ads2",
           "https://apps.kestrune.example/store/details?id=com.kestrune.chess", {320, 44},
           {0.2f, 0.4f, 0.7f, 1.0f});

    addModeButtons(w, c);
    eng::Object& settings = dialog(w, "setttingpanel", c, {640, 500});
    label(w, "settingstitle", settings, "Settings", {0.5f, 0.0f}, {0, 50}, 44);
    label(w, "musiclabel", settings, "Music", {0.5f, 0.0f}, {-140, 150}, 32);
    label(w, "soundlabel", settings, "Sound", {0.5f, 0.0f}, {-140, 240}, 32);
    // ON and OFF share one place, and the handler says what a press does, not what the button
    // shows: pressing ON calls offmusicbutton, pressing OFF calls onmusicbutton. Both are active
    // as built, so MainMenuScreen has to hide one of them through these references. The sound pair
    // below works the same way.
    mm.musicOnButton = button(w, "onobjectmusicbutton", settings, "ON", {0.5f, 0.0f}, {120, 150}, &mm,
                              "offmusicbutton", std::nullopt, {160, 60}, {0.2f, 0.6f, 0.25f, 1.0f})
                           .object()
                           .ref();
    mm.musicOffButton = button(w, "offobjectmusicbutton", settings, "OFF", {0.5f, 0.0f}, {120, 150}, &mm,
                               "onmusicbutton", std::nullopt, {160, 60}, {0.5f, 0.2f, 0.2f, 1.0f})
                            .object()
                            .ref();
    mm.soundOnButton = button(w, "onobjectsoundbutton", settings, "ON", {0.5f, 0.0f}, {120, 240}, &mm,
                              "offsoundbutton", std::nullopt, {160, 60}, {0.2f, 0.6f, 0.25f, 1.0f})
                           .object()
                           .ref();
    mm.soundOffButton = button(w, "offobjectsoundbutton", settings, "OFF", {0.5f, 0.0f}, {120, 240}, &mm,
                               "onsoundbutton", std::nullopt, {160, 60}, {0.5f, 0.2f, 0.2f, 1.0f})
                            .object()
                            .ref();
    addDifficultySetting(w, settings, 300.0f);
    button(w, "applybutton", settings, "Done", {0.5f, 1.0f}, {0, -60}, &mm, "applyetingsbutton");
    settings.parent()->setActive(false);
    mm.settingsPanel = settings.parent()->ref();
    // settings is where the buttons that open the further panels go; c is the parent of the panels
    // themselves, which can thus stay open when the settings dialog is hidden.
    moreSettings(w, c, settings, hint);
    touchLayoutPanel(w, c, settings);

    storeAndQuitPanels(w, c, mm);
    addModePanels(w, c);
    mm.fader = &screenFader(w, c);
    // The object's name is fixed, but the model is that of the fighter last picked. The Spinner
    // goes on the holder, which turns the model as its child.
    eng::Object& show = showcase(w, "char_tovan", chosenFighter(w), {0.0f, 0.0f, 0.0f});
    show.add<Spinner>();
    mm.fightersButton = show.ref();
}

void buildCharacterSelection(eng::World& w) {
    menuMusic(w);
    w.create("input").add<InputManager>();
    eng::Object& c = canvas(w, "CharacterUI");
    auto& selection = c.add<CharacterSelectScreen>();
    label(w, "charactertitle", c, "Choose your fighter", {0.5f, 0.0f}, {0, 95}, 48, kText, {700, 70});
    selection.cashLabel = &label(w, "scoretext", c, "$0", {0.0f, 0.0f}, {150, 90}, 36, kGold, {240, 48});
    // What the shown fighter is, beside the model rather than over it; as built, the first fighter
    // of the table.
    const FighterFacts& first = tablesOf(w).fighter(0).facts;
    // The labels are built with the first fighter's facts, though the screen may open on another,
    // so the screen has to write them anew for the fighter it shows.
    selection.nameLabel =
        &label(w, "nameshowtext", c, first.name, {1.0f, 0.5f}, {-210, -150}, 44, kText, {320, 56});
    selection.priceTag =
        &label(w, "pricesshowtext", c, first.priceLabel, {1.0f, 0.5f}, {-210, -90}, 34, kGold, {320, 44});
    label(w, "healthlabel", c, "Health", {1.0f, 0.5f}, {-260, -20}, 28, kText, {140, 36});
    selection.healthLabel = &label(w, "healthshowtext", c, std::to_string(first.health), {1.0f, 0.5f},
                                   {-130, -20}, 32, kText, {100, 40});
    label(w, "damagelabel", c, "Damage", {1.0f, 0.5f}, {-260, 40}, 28, kText, {140, 36});
    selection.damageLabel = &label(w, "damageshowtext", c, std::to_string(first.damage), {1.0f, 0.5f},
                                   {-130, 40}, 32, kText, {100, 40});
    eng::Button& select = button(w, "slectbutton", c, "Select", {0.5f, 1.0f}, {0, -140}, &selection,
                                 "selectcharbut", std::nullopt, {280, 80});
    select.preferredFocus = true;
    selection.selectButton = select.object().ref();
    // Select and Buy share a place: whichever the shown fighter needs is the one the focus takes.
    eng::Button& buy = button(w, "buybutton", c, "Buy", {0.5f, 1.0f}, {0, -140}, &selection, "buybut",
                              std::nullopt, {280, 80}, {0.2f, 0.55f, 0.25f, 1.0f});
    buy.preferredFocus = true;
    selection.buyButton = buy.object().ref();
    selection.nextArrow = button(w, "nextchar", c, ">", {1.0f, 0.5f}, {-380, 120}, &selection,
                                 "nextcharacter", std::nullopt, {90, 90})
                              .object()
                              .ref();
    selection.backArrow = button(w, "backchar", c, "<", {0.0f, 0.5f}, {380, 120}, &selection, "beckcharacter",
                                 std::nullopt, {90, 90})
                              .object()
                              .ref();
    // The screen opens on the fighter last picked: its arrows point only where there are others.
    const int opensOn = chosenFighter(w);
    // The last fighter has no next and the first has no back: with five fighters, opening on 4
    // hides the right arrow and opening on 0 the left one. With a single fighter both are hidden.
    selection.nextArrow->setActive(opensOn < fighterCount(w) - 1);
    selection.backArrow->setActive(opensOn > 0);
    button(w, "backbutton", c, "Back", {0.0f, 0.0f}, {140, 160}, &selection, "backbutton", std::nullopt,
           {180, 56});
    button(w, "settingbutton", c, "Settings", {1.0f, 0.0f}, {-140, 50}, &selection, "settingbutton",
           std::nullopt, {180, 56});
    button(w, "store1button", c, "Store", {1.0f, 0.0f}, {-140, 120}, &selection, "store1button", std::nullopt,
           {180, 56});
    eng::Object& fx =
        label(w, "partilcesffects", c, "New fighter!", {0.5f, 0.5f}, {0, -200}, 56, kGold, {700, 80})
            .object();
    fx.setActive(false);
    selection.newFighterBanner = fx.ref();
    // Tabs 100 wide at steps of 120 start at -240, so five of them are centred, from -240 to 240.
    // A sixth would go at 360 and push the row off centre, so the start has to move if the table
    // grows.
    for (int i = 0; i < fighterCount(w); ++i) {
        eng::Object& p = box(w, "portraits" + std::to_string(i), c, {0.5f, 1.0f},
                             {-240.0f + 120.0f * static_cast<float>(i), -40}, {100, 48}, {1, 1, 1, 0.6f});
        p.add<eng::Label>().text = fighterName(w, i);
        p.get<eng::Label>()->size = 18;
        p.get<eng::Label>()->color = kPanel; // dark on the light tab, chosen (gold) or not
        auto& portrait = p.add<FighterPortrait>();
        portrait.playerIndex = i;
        portrait.playerPrefab = fighterPrefab(i);
        // The press goes to the tab's own FighterPortrait, which knows its fighter from
        // playerIndex, and not straight to the screen as with the other buttons.
        p.add<eng::Button>().bind(&portrait, "OnClick");
        // portraits, characternames and, in the next loop, characters are parallel lists: the same
        // index has to mean the same fighter in all three, so each is filled in table order with
        // no fighter skipped.
        selection.portraits.emplace_back(&portrait);
        selection.characternames.push_back(fighterName(w, i));
    }
    // The models all stand on the same spot, so the screen needs these references to have one of
    // them visible at a time.
    for (int i = 0; i < fighterCount(w); ++i) {
        selection.characters.push_back(
            showcase(w, "characters" + std::to_string(i), i, {0.0f, 0.0f, 0.0f}).ref());
    }
    selection.fader = &screenFader(w, c);
}

void buildLevelSelection(eng::World& w) {
    menuMusic(w);
    eng::Object& c = canvas(w, "LevelUI");
    auto& lm = c.add<LevelSelectScreen>();
    panel(w, "levelbackdrop", c, kBackdrop).get<eng::Widget>()->catchesTouches = false;
    label(w, "leveltitle", c, "Choose a street", {0.5f, 0.0f}, {0, 95}, 48, kText, {700, 70});
    lm.cashLabel = &label(w, "scoretext", c, "$0", {0.0f, 0.0f}, {150, 90}, 36, kGold, {240, 48});
    lm.highlightSprite = "level_highlight";
    const Tables& tables = tablesOf(w);
    // The grid is laid out from the rows: five a row, as many rows as fit between the title and
    // the Settings button (four), and further pages, with arrows, for levels past what fits.
    constexpr int kColumns = 5;
    constexpr int kRowsAPage = 4;
    const int levels = static_cast<int>(tables.levels.size());
    // Rounds up with 20 levels to a page: 20 levels make one page, 21 make two. An empty table
    // still counts as one.
    const int pageCount = std::max(1, (levels + kColumns * kRowsAPage - 1) / (kColumns * kRowsAPage));
    lm.levelsAPage = kColumns * kRowsAPage;
    // A single page is the canvas itself; more are objects of their own, one shown at a time.
    for (int p = 0; p < pageCount && pageCount > 1; ++p) {
        eng::Object& page = w.create("levelpage" + std::to_string(p), &c);
        // A page fills the canvas, so a button's position means the same on a page as on the
        // canvas itself. It lets touches through, or its empty parts would block what lies
        // beneath.
        page.add<eng::Widget>().stretch();
        page.get<eng::Widget>()->catchesTouches = false;
        lm.pages.push_back(page.ref());
    }
    for (int i = 0; i < levels; ++i) {
        const int level = i + 1;
        // Place within the page, from 0 to 19. For i = 23, level 24, it is 3 on page 1: column 3,
        // row 0, so the button goes to x = 970, y = 180. The lowest row is centred on y = 480.
        const int onPage = i % (kColumns * kRowsAPage);
        // The loop above does nothing when there is one page, so an empty list is the sign to use
        // the canvas. With more, i / 20 picks the page, which stays in range because pageCount was
        // rounded up.
        eng::Object& page =
            lm.pages.empty() ? c : *lm.pages[static_cast<std::size_t>(i / (kColumns * kRowsAPage))].get();
        // The grid keeps clear of the rectangle banner's corner at the bottom left.
        const eng::Vec2 at{400.0f + 190.0f * static_cast<float>(onPage % kColumns),
                           180.0f + 100.0f * static_cast<float>(onPage / kColumns)};
        eng::Button& b =
            button(w, "unlokbut" + std::to_string(i), page, std::to_string(level), {0.0f, 0.0f}, at, &lm,
                   "levelbuttonscen", std::to_string(level), {160, 84}, {0.25f, 0.27f, 0.35f, 1.0f});
        // A second handler on the same button: one press both asks for the level and reports the
        // event named in its row. Rows start at 0 and levels at 1, hence i here and level above.
        b.bind(&lm, "analyticslevels", tables.levels[static_cast<std::size_t>(i)].buttonEvent);
        b.interactable = false; // locked as built; the screen opens what progress allows
        // A faint layer inset by 4 from the button's edges. It takes no touches, so presses fall
        // through to the button, and its image goes to the screen as the part to change.
        eng::Object& face = w.create("butonorigsp" + std::to_string(i), &b.object());
        auto& fw = face.add<eng::Widget>();
        fw.stretch(4.0f);
        fw.catchesTouches = false;
        face.add<eng::Image>().color = {1, 1, 1, 0.08f};
        lm.levelImages.emplace_back(face.get<eng::Image>());
        // This gold marker in the top right corner is what levelLocks holds. The dark cover with
        // the word on it, made below, goes into lockHints, so the two lists must not be mixed up.
        eng::Object& marker = box(w, "butonchildiamge" + std::to_string(i), b.object(), {1.0f, 0.0f},
                                  {-14, 14}, {24, 24}, kGold);
        marker.get<eng::Widget>()->catchesTouches = false;
        lm.levelLocks.push_back(marker.ref());
        lm.levelButtons.emplace_back(&b);
        // Over a locked button: its touches say which level opens it, and a word says it is shut.
        eng::Object& lock = w.create("levellocks" + std::to_string(i), &b.object());
        // Unlike the face, the cover keeps its touches: it has a button of its own that calls
        // lockedlevel with the level's number. Every level gets one, so an open level's cover has
        // to be hidden through lockHints before its button can be pressed.
        lock.add<eng::Widget>().stretch();
        lock.add<eng::Image>().color = {0.0f, 0.0f, 0.0f, 0.35f};
        lock.add<eng::Button>().bind(&lm, "lockedlevel", std::to_string(level));
        label(w, "levellocktext" + std::to_string(i), lock, "locked", {0.5f, 1.0f}, {0, -14}, 16,
              {0.75f, 0.75f, 0.8f, 1.0f}, {140, 20});
        lm.lockHints.push_back(lock.ref());
    }
    // With a single page neither arrow is made and both references stay empty. At y = 590 and 64
    // high they begin at 558, clear of the lowest buttons, which end at 522.
    if (pageCount > 1) {
        // Under the grid, between the rectangle banner's corner and the Settings button.
        lm.previousPageButton = button(w, "previouslevelpage", c, "< Streets", {0.0f, 0.0f}, {590, 590}, &lm,
                                       "previouslevelpage", std::nullopt, {220, 64})
                                    .object()
                                    .ref();
        lm.nextPageButton = button(w, "nextlevelpage", c, "Streets >", {0.0f, 0.0f}, {830, 590}, &lm,
                                   "nextlevelpage", std::nullopt, {220, 64})
                                .object()
                                .ref();
    }
    // Called once the grid is complete, as the stars belong to its levels.
    addLevelStars(w, c);
    button(w, "backbutton", c, "Back", {0.0f, 0.0f}, {140, 160}, &lm, "backbutton", std::nullopt, {180, 56});
    button(w, "settingbutton", c, "Settings", {1.0f, 1.0f}, {-140, -130}, &lm, "settingbutton", std::nullopt,
           {180, 56});
    button(w, "store2button", c, "Store", {1.0f, 1.0f}, {-140, -60}, &lm, "store2button", std::nullopt,
           {180, 56});
    // The one menu scene here that uses MenuFader in place of ScreenFader, for the word it can
    // show while the chosen street loads.
    lm.fader = &loadingFader(w, c);
}

} // namespace content
