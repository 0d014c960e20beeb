/*
 * Declares a component that holds the ad objects of the primary network, which are made through
 * sdk::AdNetworks and report back through callbacks. Other code reaches it by the static pointer
 * or by get(), which can return null, and can add functions to the public event lists.
 */
#pragma once

#include "engine/component.hpp"
#include "services/sdk/ad_networks.hpp"

#include <functional>
#include <memory>
#include <vector>

class SecondNetworkVideo;

// The one gateway to the primary ad network; lives for the whole run.
class AdsManager final : public eng::Component {
public:
    SecondNetworkVideo* rass = nullptr;
    // std::function objects cannot be compared with each other, so a subscriber cannot look up its
    // own entry to remove it; what an entry captures must stay valid as long as the entry can be
    // called.
    std::vector<std::function<void()>> OnAdLoadedEvent;
    std::vector<std::function<void()>> OnAdFailedToLoadEvent;
    std::vector<std::function<void()>> OnAdOpeningEvent;
    std::vector<std::function<void()>> OnAdClosedEvent;

    static inline AdsManager* adsmanager = nullptr;

    ~AdsManager() override;

    void RequestBannerAd();
    void RequestBannerAdside();
    void RequestRectangleBannerAd();
    void DestroyBannerAd();
    void DestroyBanner1Ad();
    void DestroyInterstitialAd();
    void showSplashInterstitial();
    void showMenuInterstitial();
    void showAnyRewarded();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void showRewardedForCash();
    void RequestAndLoadInterstitialAd();
    void loadMenuInterstitial();
    void loadSplashInterstitial();
    void RequestAndLoadRewardedAd();
    sdk::AdRequest CreateAdRequest() const;

    // Handlers; those that run on the network's thread touch only the store and the log.
    void HandleInitCompleteAction();
    void HandleOnAdLoaded();
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdClosed1();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

    // The instance, or none (with an error line) when the run has no manager.
    static AdsManager* get(eng::World& world);

    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;

private:
    sdk::AdNetworks& network();
    void bannerHandlers(sdk::BannerView& banner);
    // Static, with the manager handed to the work as an argument, so a callback can carry a world
    // and need not capture a manager pointer.
    static void onMain(eng::World* w, std::function<void(AdsManager&)> work);

    // The ads need shared ownership: the network interface takes them as shared pointers and may
    // keep its own, as TestAds can in showingAd_, so a reset here need not destroy the ad.
    std::shared_ptr<sdk::BannerView> bannerView;
    std::shared_ptr<sdk::BannerView> bannerView1;
    std::shared_ptr<sdk::InterstitialAd> interstitialAd;
    std::shared_ptr<sdk::InterstitialAd> interstitialAd1;
    std::shared_ptr<sdk::InterstitialAd> interstitialAd2;
    std::shared_ptr<sdk::RewardedAd> rewardedAd;
    bool registered_ = false;
};
