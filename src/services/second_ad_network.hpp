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
class SecondNetworkVideo final : public eng::Component {
public:
    SecondNetworkVideo();
    bool testMode = false;

    void showRewardedVideo();
    void ShowRewardedVideo();
    void HandleShowResult(sdk::ShowResult result);
    const std::string& gameId() const { return gameId_; }
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;

private:
    std::string gameId_;
    std::string placementId_;
};

// Buttons that play the second network's placements on their own.
class SecondNetworkRewards final : public eng::Component {
public:
    SecondNetworkRewards();
    std::int32_t rewardGiven = 0;

    void showVideoIfReady();
    void showVideo();
    void HandleShowResult(sdk::ShowResult result);
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;

private:
    std::string gameId_;
    std::string placementId_;
};
