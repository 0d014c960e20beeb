#pragma once

#include "engine/body.hpp"

namespace content {

// How each fighter looks, by fighter index: build, silhouette, palette and stance.
eng::BodyLook fighterLook(int fighter);
// How an enemy of a kind looks in level `level`: later streets send them better geared.
eng::BodyLook enemyLook(int kind, int level);
// The gear step of enemies met in a level (0 to 3), every five levels.
int enemyTier(int level);

} // namespace content
