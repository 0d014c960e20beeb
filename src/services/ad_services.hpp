#pragma once

#include "services/sdk/ad_networks.hpp"
#include "services/sdk/test_ads.hpp"

namespace eng {
class World;
}

// The ad networks of a run: the test networks, wired to the world so that a full-screen ad
// suspends game time and ads that end by themselves are timed by real frames. Made once at
// start-up (services/run_services.hpp); the game reaches the networks through their interface.
class AdServices {
public:
    // One per run, made at start-up by services::installRunServices, never on first use.
    static constexpr bool kMadeAtStartUp = true;
    explicit AdServices(eng::World& world);
    // The networks as the game uses them.
    sdk::AdNetworks& networks() { return ads_; }
    // The test networks themselves, for the scripts, the bot and the platform to steer.
    sdk::TestAds& ads() { return ads_; }

    // The run's ad networks, or the null networks (nothing ever loads) in a run without them.
    static sdk::AdNetworks& networksOf(eng::World& world);

    // Scripts start with nothing loaded and deliver at once; play fills after a second.
    enum class Mode { Scripted, Play, Demo };
    void configure(Mode mode);

private:
    eng::World& world_;
    sdk::TestAds ads_;
};
