/*
 * Checks the analytics SDK's dependencies shortly after start, logging an error unless they are
 * available; a second component logs its own entry on starting.
 */
#include "services/AnalyticsInitializationProcess.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "services/Analytics.hpp"

void AnalyticsInitializationProcess::onStart() {
    // Called by name, so the string must match the entry in methods().
    invoke("OnInit", 0.2);
}

void AnalyticsInitializationProcess::OnInit() {
    log().info("analytics: checking dependencies");
    // The callback holds the log, not this component, which may be gone by then.
    eng::Log* lg = &log();
    world().service<AnalyticsCheck>().sdk.CheckAndFixDependenciesAsync([lg](sdk::DependencyStatus s) {
        if (s != sdk::DependencyStatus::Available) {
            lg->error(std::string("Could not resolve all analytics dependencies: ") + sdk::statusName(s));
        }
    });
}

const eng::MethodTable* AnalyticsInitializationProcess::methods() const {
    static const eng::MethodTable t = eng::Methods<AnalyticsInitializationProcess>()
                                          .on("OnInit", &AnalyticsInitializationProcess::OnInit)
                                          .build();
    return &t;
}

void analyticschecklist::onStart() {
    Analytics::log(world(), levelscheck);
}
