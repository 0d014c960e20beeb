/*
 * Adds the play-mode widgets to screens that other code builds: mode buttons, the record and
 * results dialogs, star labels and difficulty buttons. Buttons are tied to a component by an
 * operation name, and labels whose text comes later are handed to a component as pointers.
 * addModeButtons puts the ModesMenu on the canvas and addModePanels looks it up there, so the
 * panels must come second and on the same canvas, or none are built. Difficulty is read from the
 * store and looked up in the game tables, both for the text shown and for the level's attacker
 * limit.
 */
#include "content/mode_menus.hpp"

#include "brawler/enemy_roster.hpp"
#include "content/game_tables.hpp"
#include "content/ui_kit.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "frontend/modes_menu.hpp"
#include "level/level_play_manager.hpp"
#include "level/stars_label.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"
#include "state/level_result.hpp"
#include "state/survival_rules.hpp"

#include <string>

namespace content {

using namespace content::ui;

namespace {

const eng::Vec4 kModeButton{0.2f, 0.35f, 0.6f, 1.0f};

DifficultyChoice& difficultyButton(eng::World& w, const std::string& name, eng::Object& parent,
                                   eng::Vec2 anchor, eng::Vec2 at, eng::Vec2 size) {
    // Made with no target, because the component that answers the press lives on the button's own
    // object and can only be added once that exists; bind() below joins the two.
    eng::Button& b = button(w, name, parent, "", anchor, at, nullptr, "", std::nullopt, size, kModeButton);
    auto& choice = b.object().add<DifficultyChoice>();
    choice.prefix = "Difficulty: ";
    b.bind(&choice, "nextdifficulty");
    b.object().get<eng::Label>()->size = 22.0f;
    // Must be set before the next line, which writes the first text through this pointer.
    choice.label = b.object().get<eng::Label>();
    // Right from the first frame, before the choice's own steps have run.
    choice.label->text = choice.prefix + ::gameTables(w).difficulty(difficulty::read(w.store())).name;
    return choice;
}

// A dialog with a title, `lines` labels named `line` + index, and a close button.
eng::Object& listDialog(eng::World& w, eng::Object& c, const std::string& name, const std::string& title,
                        eng::Vec2 size, ModesMenu& menu, const std::string& close) {
    eng::Object& box = dialog(w, name, c, size);
    label(w, name + "title", box, title, {0.5f, 0.0f}, {0, 40}, 38, kText, {size.x - 40.0f, 52});
    button(w, close, box, "Close", {0.5f, 1.0f}, {0, -45}, &menu, close, std::nullopt, {200, 54});
    // The box's parent is what gets switched off, so callers store box.parent() and not the box:
    // showing the panel has to act on this same object.
    box.parent()->setActive(false);
    return box;
}

void recordPanel(eng::World& w, eng::Object& c, ModesMenu& menu) {
    eng::Object& box = listDialog(w, c, "recordpanel", "Your record", {900, 520}, menu, "closerecord");
    // Rows are appended in order, so recordLines[i] is row i from the top. They run from 110 to
    // 360 in steps of 50, above the close button at 475 in the 520-high box.
    for (int i = 0; i < 6; ++i) {
        menu.recordLines.emplace_back(&label(w, "recordline" + std::to_string(i), box, "", {0.5f, 0.0f},
                                             {0, 110.0f + 50.0f * static_cast<float>(i)}, 24, kText,
                                             {860, 40}));
    }
    menu.recordPanel = box.parent()->ref();
}

void resultsPanel(eng::World& w, eng::Object& c, ModesMenu& menu) {
    eng::Object& box =
        listDialog(w, c, "resultspanel", "Survival: best results", {1200, 660}, menu, "closeresults");
    label(w, "resultsweeklyhead", box, "Weekly run", {0.5f, 0.0f}, {-300, 95}, 26, kGold, {560, 36});
    label(w, "resultsfreehead", box, "Free runs", {0.5f, 0.0f}, {300, 95}, 26, kGold, {560, 36});
    // Both columns share y, so equal ranks line up. Their centres are 600 apart and the labels 560
    // wide, leaving a gap of 40. Each further row adds 42, so a larger board needs a taller box.
    for (int i = 0; i < survival::kBoardSize; ++i) {
        const float y = 135.0f + 42.0f * static_cast<float>(i);
        menu.weeklyRows.emplace_back(&label(w, "resweekly" + std::to_string(i), box, "", {0.5f, 0.0f},
                                            {-300, y}, 20, kText, {560, 36}));
        menu.freeRows.emplace_back(
            &label(w, "resfree" + std::to_string(i), box, "", {0.5f, 0.0f}, {300, y}, 20, kText, {560, 36}));
    }
    menu.resultsPanel = box.parent()->ref();
}

} // namespace

void addModeButtons(eng::World& w, eng::Object& c) {
    auto& menu = c.add<ModesMenu>();
    menu.starsLabel = &label(w, "starstotal", c, "", {0.0f, 0.0f}, {150, 140}, 26, kGold, {240, 36});
    const eng::Vec2 size{220, 56};
    // A block on the right, clear of the banners, the links and the controls' hint.
    struct ModeButton {
        const char* name;
        const char* text;
        const char* operation;
        eng::Vec2 at;
    };
    // Offsets are from the top right corner, hence the negative x. Columns are 230 apart for
    // buttons 220 wide, and rows 65 apart for a height of 56. Each operation must be a name that
    // ModesMenu answers to.
    static constexpr ModeButton kButtons[] = {
        {"survivalbutton", "Weekly run", "survivalweekly", {-390, 250}},
        {"freerunbutton", "Free run", "survivalfree", {-160, 250}},
        {"resultsbutton", "Results", "openresults", {-390, 315}},
        {"trainingbutton", "Training", "trainingroom", {-160, 315}},
        {"recordbutton", "Record", "openrecord", {-390, 380}},
    };
    for (const ModeButton& m : kButtons) {
        button(w, m.name, c, m.text, {1.0f, 0.0f}, m.at, &menu, m.operation, std::nullopt, size, kModeButton);
    }
}

void addModePanels(eng::World& w, eng::Object& c) {
    if (ModesMenu* menu = c.get<ModesMenu>()) {
        recordPanel(w, c, *menu);
        resultsPanel(w, c, *menu);
    }
}

void addLevelStars(eng::World& w, eng::Object& c) {
    const int levels = static_cast<int>(tablesOf(w).levels.size());
    // Buttons are numbered from 0 but kept stars from 1, so "unlokbut0" shows the stars of level
    // 1.
    for (int i = 0; i < levels; ++i) {
        // Along the top of the level's own button.
        eng::Object* b = w.findAnyByName("unlokbut" + std::to_string(i));
        // A level without a button is passed over, and the later ones still get their stars.
        if (!b) {
            continue;
        }
        eng::Label& l =
            label(w, "levelstars" + std::to_string(i), *b, stars::shown(stars::kept(w.store(), i + 1)),
                  {0.5f, 0.0f}, {0, 13}, 18, kGold, {110, 22});
        // The label lies on top of the level's button and would otherwise take the touches meant
        // for it.
        l.object().get<eng::Widget>()->catchesTouches = false;
    }
    difficultyButton(w, "difficultybutton", c, {0.5f, 1.0f}, {0, -60}, {320, 56});
}

void addLevelCompleteStars(eng::World& w, eng::Object& screen) {
    // Left of the kills and the time, across from where the best combo stands.
    label(w, "completestarslabel", screen, "Stars", {0.5f, 0.0f}, {-360, 260}, 24, kText, {220, 32});
    eng::Label& l = label(w, "com_starstext", screen, "", {0.5f, 0.0f}, {-360, 300}, 26, kGold, {220, 40});
    l.object().add<StarsLabel>().label = &l;
}

// Works from the stored difficulty at the moment of the call: Easy lets 1 enemy strike at once,
// Normal 2 and Hard 3. A later change in the store alters neither the limit nor the label until
// this runs again. The pause panel must already exist to get its label; without one the limit is
// still set.
void applyLevelDifficulty(eng::World& w) {
    const DifficultyFacts& d = ::gameTables(w).difficulty(difficulty::read(w.store()));
    // How many of the crowd may strike at once; Normal's are the roster's own two.
    w.service<EnemyManager>().maxAttackers = d.tokens;
    // The HUD keeps to the fight; the pause panel says what the street is played at, left of the
    // kills, clear of the move list below.
    if (eng::Object* pause = w.findAnyByName("gamepausepanel")) {
        label(w, "pau_difficultytext", *pause, "Difficulty: " + d.name, {0.5f, 0.0f}, {-380, 280}, 22, kText,
              {240, 32});
    }
}

void addTrainingButton(eng::World& w, eng::Object& pausePanel, LevelPlay& gm) {
    // Bound to the level's LevelPlay, not to a ModesMenu as the main menu's training button is.
    button(w, "pausetrainingbutton", pausePanel, "Training room", {0.5f, 1.0f}, {0, -70}, &gm, "gototraining",
           std::nullopt, {260, 56}, kModeButton);
}

void addDifficultySetting(eng::World& w, eng::Object& box, float y) {
    difficultyButton(w, "difficultysetting", box, {0.5f, 0.0f}, {0, y}, {360, 40});
}

} // namespace content
