/*
 * Declares the builders that each fill a given world with one menu scene.
 */
#pragma once

namespace eng {
class World;
}

namespace content {
void buildSplash(eng::World& world);
void buildMainMenu(eng::World& world);
void buildCharacterSelection(eng::World& world);
void buildLevelSelection(eng::World& world);
} // namespace content
