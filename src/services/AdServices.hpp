#pragma once

#include "services/sdk/test_ads.hpp"

namespace eng {
class World;
}

// The ad networks of a run: the test networks, wired to the world so that a full-screen ad
// suspends game time and ads that end by themselves are timed by real frames.
class AdServices {
public:
    explicit AdServices(eng::World& world);
    sdk::TestAds& ads() { return ads_; }

    // Scripts start with nothing loaded and deliver at once; play fills after a second.
    enum class Mode { Scripted, Play, Demo };
    void configure(Mode mode);

private:
    eng::World& world_;
    sdk::TestAds ads_;
};
