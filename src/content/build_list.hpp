#pragma once

#include "engine/world.hpp"

#include <vector>

namespace content {

// The scenes of the game by build index: 0 "Splash", 1-20 the levels "1".."20", 21 "MainMenu",
// 22 "CharacterSelection", 23 "LevelSelection".
std::vector<eng::SceneDef> buildList();

} // namespace content
