#pragma once

namespace eng {
class World;
}

namespace content {
// The object that lives for the whole run: the ad placements manager, the second network and
// the analytics start-up. Made in the first scene; a later copy removes itself.
void buildRunServices(eng::World& world);
} // namespace content
