#pragma once

namespace eng {
class World;
}

namespace content {

// Enemies in level n (1 to 20), from the level play manager's table: the waves hold as many.
int enemiesInLevel(int level);
// Builds the street of level n: floor and walls, camera, input, sounds, the spawn point, the
// screens and the waves.
void buildLevel(eng::World& world, int level);

} // namespace content
