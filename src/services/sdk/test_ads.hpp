#pragma once

#include "services/sdk/ad_networks.hpp"
#include "services/sdk/callback_thread.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

// The test networks, the stand-in for the two ad networks: loads take a configurable time and
// fill or fail by placement; events arrive on the networks' own callback thread; one
// full-screen ad at a time covers the screen until it ends.

class TestAds final : public AdNetworks {
public:
    struct Settings {
        double latencySeconds = 0.0; // from a request to its loaded or failed event
        Fill defaultFill = Fill::Pending;
        // A shown ad ends by itself, watched, after this many real seconds (0: it waits for its end).
        double autoEndSeconds = 0.0;
    };

    TestAds();
    ~TestAds() override;
    TestAds(const TestAds&) = delete;
    TestAds& operator=(const TestAds&) = delete;

    Settings settings;
    // Called on the main thread when a full-screen ad starts or stops covering the screen.
    std::function<void(bool covered)> onCover;

    // The primary network.
    void Initialize(std::function<void()> done) override;
    std::shared_ptr<InterstitialAd> makeInterstitial(std::string unitId) override;
    std::shared_ptr<RewardedAd> makeRewarded(std::string unitId) override;
    std::shared_ptr<BannerView> makeBanner(std::string unitId, BannerSize size, BannerAnchor anchor) override;
    // Which placement name ("general", "menu", ...) an ad unit stands for.
    void setPlacement(const std::string& unitId, const std::string& placement);

    // The second network.
    bool secondInitialized() const override { return secondInitialized_; }
    void secondInitialize(const std::string& gameId, bool testMode) override;
    bool secondTestMode() const override { return secondTestMode_; }
    bool secondReady(const std::string& placement) const override;
    bool secondDefaultReady() const override;
    void secondShowDefault() override;
    void secondShow(const std::string& placement, std::function<void(ShowResult)> result) override;

    // Test control: how requests of a placement fill from now on (pending ones included).
    void setFill(const std::string& placement, Fill fill);
    // The full-screen ad on screen ends.
    bool end(AdEnd how);
    // The placement name of the full-screen ad on screen, or empty.
    std::string showing() const override;
    double shownAt() const { return shownAt_; }
    // The live banners (requested, not released).
    std::vector<std::shared_ptr<BannerView>> banners() const;
    // Waits until the callback thread has delivered everything due.
    void settle() { thread_.settle(); }
    // Called every frame with the real time, for ads that end by themselves.
    void frame(double realSeconds);
    std::size_t requests(const std::string& placement) const;

    void requested(const std::shared_ptr<AdObject>& ad) override;
    void show(const std::shared_ptr<AdObject>& ad) override;
    void showFailed(const std::shared_ptr<RewardedAd>& ad) override;

private:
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
