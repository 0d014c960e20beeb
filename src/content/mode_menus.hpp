#pragma once

namespace eng {
class Object;
class World;
} // namespace eng
class LevelPlay;

namespace content {

// The modes' parts of the screens that the levels and menus build (content/mode_menus.cpp), kept
// apart so that those screens' builders grow by a line each.

// The main menu: the survival runs, the training room, the results table, the record, the stars.
// The buttons go in before the menu's dialogs (which must cover them), the panels after.
void addModeButtons(eng::World& w, eng::Object& canvas);
void addModePanels(eng::World& w, eng::Object& canvas);
// The level grid's stars, one line under each level button, and the difficulty before a level.
void addLevelStars(eng::World& w, eng::Object& canvas);
// The level-complete screen's stars.
void addLevelCompleteStars(eng::World& w, eng::Object& screen);
// The difficulty's tokens for the street and its name on the pause panel.
void applyLevelDifficulty(eng::World& w);
// The pause panel's way to the training room.
void addTrainingButton(eng::World& w, eng::Object& pausePanel, LevelPlay& gm);
// The difficulty as a row of the settings panel, at `y` from its top.
void addDifficultySetting(eng::World& w, eng::Object& box, float y);

} // namespace content
