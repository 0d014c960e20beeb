#pragma once

#include "services/sdk/callback_thread.hpp"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

// The stand-in for the two ad networks: the primary one with interstitials, rewarded ads and
// banners, and the second one with its placements. Loads take a configurable time and fill or
// fail by placement; events arrive on the networks' own callback thread; one full-screen ad
// at a time covers the screen until it ends.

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
    AdRequestBuilder& addKeyword(std::string k) {
        request_.keywords.push_back(std::move(k));
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

class TestAds;

// What every primary ad object shares: its unit, the placement the network files it under,
// whether it is loaded, and whether it was released.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    AdObject(TestAds& network, std::string unitId, std::string placement);
    virtual ~AdObject() = default;
    const std::string& unitId() const { return unitId_; }
    const std::string& placement() const { return placement_; }
    void load(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !released_; }
    bool released() const { return released_; }
    void Destroy();
    const AdRequest& lastRequest() const { return request_; }

protected:
    friend class TestAds;
    virtual void loadedEvent() = 0;
    virtual void failedEvent(const std::string& error) = 0;
    TestAds& network_;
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
    friend class TestAds;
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
    friend class TestAds;
    void loadedEvent() override;
    void failedEvent(const std::string&) override {}
};

class BannerView final : public AdObject {
public:
    BannerView(TestAds& network, std::string unitId, std::string placement, BannerSize size,
               BannerAnchor anchor);
    BannerSize size() const { return size_; }
    BannerAnchor anchor() const { return anchor_; }
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;

private:
    friend class TestAds;
    void loadedEvent() override;
    void failedEvent(const std::string& error) override;
    BannerSize size_;
    BannerAnchor anchor_;
};

class TestAds {
public:
    struct Settings {
        double latencySeconds = 0.0; // from a request to its loaded or failed event
        Fill defaultFill = Fill::Pending;
        // A shown ad ends by itself, watched, after this many real seconds (0: it waits for its end).
        double autoEndSeconds = 0.0;
    };

    TestAds();
    ~TestAds();
    TestAds(const TestAds&) = delete;
    TestAds& operator=(const TestAds&) = delete;

    Settings settings;
    // Called on the main thread when a full-screen ad starts or stops covering the screen.
    std::function<void(bool covered)> onCover;

    // The primary network.
    void Initialize(std::function<void()> done);
    std::shared_ptr<InterstitialAd> makeInterstitial(std::string unitId);
    std::shared_ptr<RewardedAd> makeRewarded(std::string unitId);
    std::shared_ptr<BannerView> makeBanner(std::string unitId, BannerSize size, BannerAnchor anchor);
    // Which placement name ("general", "menu", ...) an ad unit stands for.
    void setPlacement(const std::string& unitId, const std::string& placement);

    // The second network.
    bool secondInitialized() const { return secondInitialized_; }
    void secondInitialize(const std::string& gameId, bool testMode);
    bool secondTestMode() const { return secondTestMode_; }
    bool secondReady(const std::string& placement) const;
    bool secondDefaultReady() const;
    void secondShowDefault();
    void secondShow(const std::string& placement, std::function<void(ShowResult)> result);

    // Test control: how requests of a placement fill from now on (pending ones included).
    void setFill(const std::string& placement, Fill fill);
    // The full-screen ad on screen ends.
    bool end(AdEnd how);
    // The placement name of the full-screen ad on screen, or empty.
    std::string showing() const;
    double shownAt() const { return shownAt_; }
    // The live banners (requested, not released).
    std::vector<std::shared_ptr<BannerView>> banners() const;
    // Waits until the callback thread has delivered everything due.
    void settle() { thread_.settle(); }
    // Called every frame with the real time, for ads that end by themselves.
    void frame(double realSeconds);
    std::size_t requests(const std::string& placement) const;

private:
    friend class AdObject;
    friend class InterstitialAd;
    friend class RewardedAd;
    void requested(const std::shared_ptr<AdObject>& ad);
    void deliver(const std::shared_ptr<AdObject>& ad, Fill fill);
    Fill fillOf(const std::string& placement) const;
    void cover(std::string placement, std::shared_ptr<AdObject> ad, std::function<void(ShowResult)> second);
    std::shared_ptr<AdObject> find(const AdObject* ad) const;

    mutable std::mutex mutex_;
    CallbackThread thread_;
    std::map<std::string, std::string> placements_;
    std::map<std::string, Fill> fill_;
    std::vector<std::weak_ptr<AdObject>> objects_;
    std::vector<std::weak_ptr<AdObject>> pending_;
    std::map<std::string, std::size_t> requests_;
    std::string showing_;
    std::shared_ptr<AdObject> showingAd_;
    std::function<void(ShowResult)> showingSecond_;
    double shownAt_ = 0.0;
    double now_ = 0.0;
    bool secondInitialized_ = false;
    bool secondTestMode_ = false;
};

} // namespace sdk
