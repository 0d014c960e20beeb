#pragma once

#include "content/game_tables.hpp"
#include "engine/world.hpp"

#include <memory>
#include <vector>

namespace content {

// The scenes of the game by build index, from the tables: 0 "Splash", then a scene for each
// level named by its number ("1".."20"), then the menus ("MainMenu", "CharacterSelection",
// "LevelSelection"), then the modes ("Survival", "Training"). Each scene makes sure its world runs
// on these tables.
std::vector<eng::SceneDef> buildList(const std::shared_ptr<const Tables>& tables);
// The game's own.
std::vector<eng::SceneDef> buildList();

} // namespace content
