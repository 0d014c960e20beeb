#pragma once

#include "engine/math.hpp"

#include <span>
#include <string_view>

namespace eng {
class World;
class Object;
} // namespace eng

namespace content {

// An on-screen button that holds a fighter's action while touched.
eng::Object& touchButton(eng::World& w, eng::Object& parent, std::string_view action, eng::Vec2 at);
// The stick's place and the first four moves' buttons, as the street builds them.
void buildStickAndMoves(eng::World& w, eng::Object& touch);
// The fight's own two buttons over them (Special, Dodge).
void buildFightButtons(eng::World& w, eng::Object& touch);
// The street's pause button's place: its anchor, its middle from it and its size.
struct PausePlace {
    eng::Vec2 anchor{1.0f, 0.0f};
    eng::Vec2 at{-70.0f, 40.0f};
    eng::Vec2 size{80.0f, 64.0f};
};
// The fight's parts of the street's screens: the combo and the fight's buttons on the HUD, the move list on
// the pause panel, the best combo on the level-complete screen.
void buildFightHud(eng::World& w, eng::Object& hud, eng::Object& touch);
void buildMoveList(eng::World& w, eng::Object& pause);
// The move list's lines, as the pause panel and the training room show them.
std::span<const char* const> moveLines();
void buildBestCombo(eng::World& w, eng::Object& done);
// The fighter's health bar in its frame, over what the special paid and may win back.
void buildHealthBar(eng::World& w, eng::Object& hud);

} // namespace content
