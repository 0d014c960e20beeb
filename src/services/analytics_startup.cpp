/*
 * Runs the delayed dependency check of the analytics SDK and logs a scene's configured event. The
 * two components do not wait for each other, so an event can be logged before the check has
 * finished.
 */
#include "services/analytics_startup.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "services/analytics_log.hpp"

namespace {
// Used both to schedule the call and to build the method table, so the two cannot disagree on name
// or function.
constexpr eng::DelayedOp<AnalyticsInitializationProcess> kOnInit{"OnInit",
                                                                 &AnalyticsInitializationProcess::OnInit};
} // namespace

AnalyticsCheck* AnalyticsCheck::of(eng::World& world) {
    return world.find<AnalyticsCheck>();
}

void AnalyticsInitializationProcess::onStart() {
    invoke(kOnInit, 0.2);
}

void AnalyticsInitializationProcess::OnInit() {
    AnalyticsCheck* check = AnalyticsCheck::of(world());
    if (!check) {
        log().info("analytics: none in this run, nothing to check");
        return;
    }
    log().info("analytics: checking dependencies");
    // The continuation runs on the SDK's own thread, perhaps after this component is gone, so it
    // captures the log and not the component; the log must outlive the check.
    eng::Log* lg = &log();
    check->sdk.CheckAndFixDependenciesAsync([lg](sdk::DependencyStatus s) {
        if (s != sdk::DependencyStatus::Available) {
            lg->error(std::string("Could not resolve all analytics dependencies: ") + sdk::statusName(s));
        }
    });
}

const eng::MethodTable* AnalyticsInitializationProcess::methods() const {
    static const eng::MethodTable t = eng::Methods<AnalyticsInitializationProcess>().on(kOnInit).build();
    return &t;
}

void AnalyticsLevelCheck::onStart() {
    Analytics::log(world(), levelName);
}
