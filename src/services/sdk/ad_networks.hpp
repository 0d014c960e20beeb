#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// The two ad networks as the game uses them: the primary one with interstitials, rewarded ads
// and banners, and the second one with its placements. The test networks (test_ads.hpp) are one
// implementation; a run without ad networks gets the null one below, where nothing ever loads.

enum class Fill { Pending, Ready, Empty };
enum class AdEnd { Watched, Closed, Failed, Skipped };
enum class ShowResult { Failed, Skipped, Finished };
enum class BannerSize { Standard, MediumRectangle };
enum class BannerAnchor { TopCenter, TopLeft, BottomLeft };

struct AdRequest {
    std::vector<std::string> keywords;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addKeyword(std::string_view k) {
        request_.keywords.emplace_back(k);
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

class AdNetworks;

// What every primary ad object shares: its unit, the placement the network files it under,
// whether it is loaded, and whether it was released.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    AdObject(AdNetworks& network, std::string unitId, std::string placement);
    virtual ~AdObject() = default;
    const std::string& unitId() const { return unitId_; }
    const std::string& placement() const { return placement_; }
    void load(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !released_; }
    bool released() const { return released_; }
    void Destroy();
    const AdRequest& lastRequest() const { return request_; }

    // The answer of the network that made the ad to its load: loaded, or failed with an error.
    void delivered(bool filled, const std::string& error = {});

protected:
    virtual void loadedEvent() = 0;
    virtual void failedEvent(const std::string& error) = 0;
    AdNetworks& network_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> released_{false};

private:
    std::string unitId_;
    std::string placement_;
    AdRequest request_;
};

class InterstitialAd final : public AdObject {
public:
    using AdObject::AdObject;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    void Show();

private:
    void loadedEvent() override;
    void failedEvent(const std::string& error) override;
};

class RewardedAd final : public AdObject {
public:
    using AdObject::AdObject;
    std::function<void()> OnAdLoaded;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string&)> OnAdFailedToShow;
    std::function<void()> OnUserEarnedReward;
    std::function<void()> OnAdClosed;
    void Show();

private:
    void loadedEvent() override;
    void failedEvent(const std::string&) override {}
};

class BannerView final : public AdObject {
public:
    BannerView(AdNetworks& network, std::string unitId, std::string placement, BannerSize size,
               BannerAnchor anchor);
    BannerSize size() const { return size_; }
    BannerAnchor anchor() const { return anchor_; }
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;

private:
    void loadedEvent() override;
    void failedEvent(const std::string& error) override;
    BannerSize size_;
    BannerAnchor anchor_;
};

class AdNetworks {
public:
    virtual ~AdNetworks() = default;

    // The primary network.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<InterstitialAd> makeInterstitial(std::string unitId) = 0;
    virtual std::shared_ptr<RewardedAd> makeRewarded(std::string unitId) = 0;
    virtual std::shared_ptr<BannerView> makeBanner(std::string unitId, BannerSize size,
                                                   BannerAnchor anchor) = 0;

    // The second network.
    virtual bool secondInitialized() const = 0;
    virtual void secondInitialize(const std::string& gameId, bool testMode) = 0;
    virtual bool secondTestMode() const = 0;
    virtual bool secondReady(const std::string& placement) const = 0;
    virtual bool secondDefaultReady() const = 0;
    virtual void secondShowDefault() = 0;
    virtual void secondShow(const std::string& placement, std::function<void(ShowResult)> result) = 0;

    // The placement of the full-screen ad on screen, or empty.
    virtual std::string showing() const = 0;

    // What an ad object asks of the network that made it: a load, a showing of a loaded ad,
    // and word that a rewarded ad asked to show was not ready.
    virtual void requested(const std::shared_ptr<AdObject>& ad) = 0;
    virtual void show(const std::shared_ptr<AdObject>& ad) = 0;
    virtual void showFailed(const std::shared_ptr<RewardedAd>& ad) = 0;
};

// No ad networks: ads are made but never load, nothing shows, the second network never starts.
class NullAdNetworks final : public AdNetworks {
public:
    void Initialize(std::function<void()>) override {}
    std::shared_ptr<InterstitialAd> makeInterstitial(std::string unitId) override {
        return std::make_shared<InterstitialAd>(*this, unitId, unitId);
    }
    std::shared_ptr<RewardedAd> makeRewarded(std::string unitId) override {
        return std::make_shared<RewardedAd>(*this, unitId, unitId);
    }
    std::shared_ptr<BannerView> makeBanner(std::string unitId, BannerSize size,
                                           BannerAnchor anchor) override {
        return std::make_shared<BannerView>(*this, unitId, unitId, size, anchor);
    }
    bool secondInitialized() const override { return false; }
    void secondInitialize(const std::string&, bool) override {}
    bool secondTestMode() const override { return false; }
    bool secondReady(const std::string&) const override { return false; }
    bool secondDefaultReady() const override { return false; }
    void secondShowDefault() override {}
    void secondShow(const std::string&, std::function<void(ShowResult)>) override {}
    std::string showing() const override { return {}; }
    void requested(const std::shared_ptr<AdObject>&) override {}
    void show(const std::shared_ptr<AdObject>&) override {}
    void showFailed(const std::shared_ptr<RewardedAd>&) override {}
};

} // namespace sdk
