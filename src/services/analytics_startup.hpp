#pragma once

#include "engine/component.hpp"
#include "services/sdk/analytics_sdk.hpp"

#include <string>

namespace eng {
class World;
}

// The run's analytics check, one per run, made at start-up.
class AnalyticsCheck {
public:
    // One per run, made at start-up by services::installRunServices, never on first use.
    static constexpr bool kMadeAtStartUp = true;
    explicit AnalyticsCheck(eng::World&) {}
    sdk::AnalyticsSdk sdk;
    // The run's check, or none in a run without analytics.
    static AnalyticsCheck* of(eng::World& world);
};

// Starts the analytics service's dependency check 0.2 s after it starts.
class AnalyticsInitializationProcess final : public eng::Component {
public:
    void OnInit();
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
};

// Logs one configured event when its scene starts.
class AnalyticsLevelCheck final : public eng::Component {
public:
    std::string levelName;

protected:
    void onStart() override;
};
