#pragma once

namespace eng {
class World;
}

namespace services {

// Makes the run's service singletons, once, at start-up: the analytics, its dependency check,
// the ad networks (the test networks) and the Java bridge. Nothing makes them on first use: in a
// world without them each one's accessor answers with its null version (events dropped, ads
// that never load, a bridge with no classes).
void installRunServices(eng::World& world);

} // namespace services
