#pragma once

#include "engine/component.hpp"
#include "services/sdk/ad_networks.hpp"

#include <cstdint>
#include <string>

namespace eng {
class Store;
}

// The reward rule that both networks share: the first request flag set wins, and a reward
// nobody asked for is the revive.
void grantReward(eng::Store& store);

// The second network's rewarded video, the primary manager's fallback.
class RewardedAdsScript final : public eng::Component {
public:
    RewardedAdsScript();
    bool testMode = false;

    void vexoadsshow();
    void ShowRewardedVideo();
    void HandleShowResult(sdk::ShowResult result);
    const std::string& gameId() const { return gameId_; }
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;

private:
    std::string gameId_;
    std::string mySurfacingId_;
};

// Buttons that play the second network's placements on their own.
class adskelto final : public eng::Component {
public:
    adskelto();
    std::int32_t rewardint = 0;

    void Onvexovideoadsss();
    void OnShowVexoRewardedvideo();
    void HandleShowResult(sdk::ShowResult result);
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;

private:
    std::string vexoid_;
    std::string zoneId_;
};
