#pragma once

#include <string_view>

namespace eng {
class Object;
class World;
} // namespace eng
class CameraFollow;
class LevelPlay;

namespace content {

struct Framing;
struct LevelRow;

// The parts every street is built from, levels and modes alike (content/level_scene.cpp).

// The street and its walls and buildings, in the row's own colours, from x = 8 to streetEnd.
void buildStreet(eng::World& w, const LevelRow& row, float streetEnd);
// The camera, framing the fight as the row asks.
CameraFollow& buildCamera(eng::World& w, const Framing& framing, float streetEnd);
// The effects and the music of level n's district.
void buildSounds(eng::World& w, int level);
// Where the chosen fighter comes in.
void buildSpawn(eng::World& w);

// The HUD: the score, time and health, the counts and the touch controls.
struct Hud {
    eng::Object* hud;
    eng::Object* touch;
};
Hud buildHud(eng::World& w, eng::Object& uiRoot, LevelPlay& gm);
// A street's pause panel carries the move list and the way to the training room; the room's own
// pause does without both (its move list is always on screen).
void buildPausePanel(eng::World& w, eng::Object& uiRoot, LevelPlay& gm, bool movesAndTraining = true);
eng::Object& buildRevivePanel(eng::World& w, eng::Object& uiRoot);

} // namespace content
