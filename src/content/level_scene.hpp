#pragma once

namespace eng {
class World;
}

namespace content {

// Enemies in level n of this world's tables: the waves hold as many.
int enemiesInLevel(const eng::World& world, int level);
// Builds the street of level n: floor and walls, camera, input, sounds, the spawn point, the
// screens and the waves.
void buildLevel(eng::World& world, int level);

} // namespace content
