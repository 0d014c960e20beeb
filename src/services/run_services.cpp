/*
 * Makes the four services and hands them to the world, where their accessors look them up; call it
 * before game code needs them, since the accessors create none.
 */
#include "services/run_services.hpp"

#include "engine/world.hpp"
#include "services/ad_services.hpp"
#include "services/analytics_log.hpp"
#include "services/analytics_startup.hpp"
#include "services/platform_bridge.hpp"

#include <memory>

namespace services {

void installRunServices(eng::World& world) {
    world.provide(std::make_shared<Analytics>(world));
    world.provide(std::make_shared<AnalyticsCheck>(world));
    world.provide(std::make_shared<AdServices>(world));
    world.provide(std::make_shared<Bridge>(world));
}

} // namespace services
