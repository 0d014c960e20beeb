#include "services/run_services.hpp"

#include "engine/world.hpp"
#include "services/AdServices.hpp"
#include "services/Analytics.hpp"
#include "services/AnalyticsInitializationProcess.hpp"
#include "services/Bridge.hpp"

#include <memory>

namespace services {

void installRunServices(eng::World& world) {
    world.provide(std::make_shared<Analytics>(world));
    world.provide(std::make_shared<AnalyticsCheck>(world));
    world.provide(std::make_shared<AdServices>(world));
    world.provide(std::make_shared<Bridge>(world));
}

} // namespace services
