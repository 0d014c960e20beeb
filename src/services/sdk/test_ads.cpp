/*
 * Simulates two ad networks: requests are counted and filled by placement, and a shown ad holds a
 * single full-screen slot until it ends. A request goes from requested() to deliver(), or waits in
 * pending_ until setFill() decides its placement. Showing goes through cover(), and end() empties
 * the slot and posts the closing events. mutex_ guards the placement, fill, pending, object and
 * request tables. Ad events run on thread_, while onCover is called directly on the thread that
 * called cover() or end().
 */
#include "services/sdk/test_ads.hpp"

#include <algorithm>

namespace sdk {

TestAds::TestAds() = default;

void TestAds::show(const std::shared_ptr<AdObject>& ad) {
    cover(ad->placement(), ad, {});
}

void TestAds::showFailed(const std::shared_ptr<RewardedAd>& ad) {
    thread_.post([self = ad] {
        if (self->OnAdFailedToShow) {
            self->OnAdFailedToShow("the ad is not ready");
        }
    });
}

TestAds::~TestAds() {
    // Members declared after thread_ are destroyed before it, so the thread is joined here while
    // they still exist. Events not yet run are dropped.
    thread_.stop();
}

void TestAds::Initialize(std::function<void()> done) {
    if (done) {
        thread_.post(std::move(done), settings.latencySeconds);
    }
}

void TestAds::setPlacement(const std::string& unitId, const std::string& placement) {
    std::lock_guard lock(mutex_);
    placements_[unitId] = placement;
}

namespace {
// The list keeps weak references, so the caller owns the ad. Expired entries are swept out at each
// creation, which stops the list from filling up with dead ads. The callers hold mutex_ around
// this.
template <class T, class... A>
std::shared_ptr<T> remember(std::vector<std::weak_ptr<AdObject>>& list, A&&... args) {
    auto p = std::make_shared<T>(std::forward<A>(args)...);
    std::erase_if(list, [](const auto& w) { return w.expired(); });
    list.push_back(p);
    return p;
}
} // namespace

std::shared_ptr<InterstitialAd> TestAds::makeInterstitial(std::string unitId) {
    std::lock_guard lock(mutex_);
    // Worked out before unitId is moved from below. A unit with no mapping uses its own id as its
    // placement name.
    const std::string placement = placements_.count(unitId) ? placements_[unitId] : unitId;
    return remember<InterstitialAd>(objects_, *this, std::move(unitId), placement);
}

std::shared_ptr<RewardedAd> TestAds::makeRewarded(std::string unitId) {
    std::lock_guard lock(mutex_);
    const std::string placement = placements_.count(unitId) ? placements_[unitId] : unitId;
    return remember<RewardedAd>(objects_, *this, std::move(unitId), placement);
}

std::shared_ptr<BannerView> TestAds::makeBanner(std::string unitId, BannerSize size, BannerAnchor anchor) {
    std::lock_guard lock(mutex_);
    const std::string placement = placements_.count(unitId) ? placements_[unitId] : unitId;
    return remember<BannerView>(objects_, *this, std::move(unitId), placement, size, anchor);
}

// Takes no lock itself: callers must already hold mutex_, and a std::mutex must not be locked
// twice by one thread.
Fill TestAds::fillOf(const std::string& placement) const {
    auto it = fill_.find(placement);
    return it == fill_.end() ? settings.defaultFill : it->second;
}

void TestAds::requested(const std::shared_ptr<AdObject>& ad) {
    Fill f;
    {
        std::lock_guard lock(mutex_);
        // Counted before the fill is looked at, so requests left pending are included in
        // requests().
        ++requests_[ad->placement()];
        f = fillOf(ad->placement());
        if (f == Fill::Pending) {
            // Held weakly: if the owner lets the ad go while it waits, setFill() just discards the
            // entry.
            pending_.push_back(ad);
            return;
        }
    }
    deliver(ad, f);
}

void TestAds::deliver(const std::shared_ptr<AdObject>& ad, Fill fill) {
    // The event holds the ad: a replaced or released ad is still there to be told, and says no.
    thread_.post(
        [ad, fill] {
            if (ad->released()) {
                return;
            }
            // Pending does not reach this point, as requested() and setFill() both return before
            // deliver() for it. Anything but Ready is therefore a failed load.
            ad->delivered(fill == Fill::Ready, "No fill");
        },
        settings.latencySeconds);
}

void TestAds::setFill(const std::string& placement, Fill fill) {
    // Matching ads are collected under the lock and delivered after it is released. The strong
    // pointers here keep them alive in between.
    std::vector<std::shared_ptr<AdObject>> due;
    {
        std::lock_guard lock(mutex_);
        fill_[placement] = fill;
        if (fill == Fill::Pending) {
            return;
        }
        for (auto it = pending_.begin(); it != pending_.end();) {
            auto ad = it->lock();
            if (!ad) {
                it = pending_.erase(it);
            } else if (ad->placement() == placement) {
                due.push_back(ad);
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& ad : due) {
        deliver(ad, fill);
    }
}

std::size_t TestAds::requests(const std::string& placement) const {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(placement);
    return it == requests_.end() ? 0 : it->second;
}

// Ads of the primary network carry their own event callbacks, so second is empty for them. The
// second network passes a null ad, and any result it wants goes through second. A non-empty
// placement is what marks the slot as taken.
void TestAds::cover(std::string placement, std::shared_ptr<AdObject> ad,
                    std::function<void(ShowResult)> second) {
    showing_ = std::move(placement);
    showingAd_ = std::move(ad);
    showingSecond_ = std::move(second);
    shownAt_ = now_;
    if (onCover) {
        onCover(true);
    }
    if (auto* i = dynamic_cast<InterstitialAd*>(showingAd_.get())) {
        auto self = std::static_pointer_cast<InterstitialAd>(showingAd_);
        (void)i;
        // The captured pointer keeps the ad alive until its opening event has run, even if the
        // slot is emptied first.
        thread_.post([self] {
            if (self->OnAdOpening) {
                self->OnAdOpening();
            }
        });
    } else if (dynamic_cast<RewardedAd*>(showingAd_.get())) {
        auto self = std::static_pointer_cast<RewardedAd>(showingAd_);
        thread_.post([self] {
            if (self->OnAdOpening) {
                self->OnAdOpening();
            }
        });
    }
}

bool TestAds::end(AdEnd how) {
    if (showing_.empty()) {
        return false;
    }
    // The slot is emptied before onCover(false) is called, so a handler that asks showing() gets
    // an empty name, and one that calls end() again gets false.
    std::shared_ptr<AdObject> ad = std::move(showingAd_);
    std::function<void(ShowResult)> second = std::move(showingSecond_);
    showing_.clear();
    showingAd_.reset();
    showingSecond_ = nullptr;
    if (auto rewarded = std::dynamic_pointer_cast<RewardedAd>(ad)) {
        thread_.post([rewarded, how] {
            if (how == AdEnd::Failed) {
                if (rewarded->OnAdFailedToShow) {
                    rewarded->OnAdFailedToShow("the test ad failed to show");
                }
                return;
            }
            // The reward comes before the close, which clears the request flags.
            if (how == AdEnd::Watched && rewarded->OnUserEarnedReward) {
                rewarded->OnUserEarnedReward();
            }
            if (rewarded->OnAdClosed) {
                rewarded->OnAdClosed();
            }
        });
    } else if (auto inter = std::dynamic_pointer_cast<InterstitialAd>(ad)) {
        // An interstitial reports only its close, whichever way it ended.
        thread_.post([inter] {
            if (inter->OnAdClosed) {
                inter->OnAdClosed();
            }
        });
    } else if (second) {
        const ShowResult r = how == AdEnd::Watched  ? ShowResult::Finished
                             : how == AdEnd::Failed ? ShowResult::Failed
                                                    : ShowResult::Skipped;
        thread_.post([second, r] { second(r); });
    }
    if (onCover) {
        onCover(false);
    }
    return true;
}

std::string TestAds::showing() const {
    return showing_;
}

std::vector<std::shared_ptr<BannerView>> TestAds::banners() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& w : objects_) {
        if (auto p = w.lock()) {
            if (auto b = std::dynamic_pointer_cast<BannerView>(p); b && !b->released()) {
                out.push_back(b);
            }
        }
    }
    return out;
}

void TestAds::frame(double realSeconds) {
    now_ = realSeconds;
    // shownAt_ is the time of the latest frame() before the show. With autoEndSeconds at 5 and
    // shownAt_ at 10, the ad ends on the first frame whose time is 15 or more.
    if (!showing_.empty() && settings.autoEndSeconds > 0.0 && now_ - shownAt_ >= settings.autoEndSeconds) {
        end(AdEnd::Watched);
    }
}

void TestAds::secondInitialize(const std::string& /*gameId*/, bool testMode) {
    secondInitialized_ = true;
    secondTestMode_ = testMode;
}

bool TestAds::secondReady(const std::string& placement) const {
    std::lock_guard lock(mutex_);
    // The placement callers ask for is "rewardedVideo", but its fill is set and looked up under
    // "second-rewarded". Without a setFill() for that name, settings.defaultFill decides.
    return secondInitialized_ && placement == "rewardedVideo" && fillOf("second-rewarded") == Fill::Ready;
}

bool TestAds::secondDefaultReady() const {
    std::lock_guard lock(mutex_);
    return secondInitialized_ && fillOf("second-default") == Fill::Ready;
}

void TestAds::secondShowDefault() {
    if (secondDefaultReady()) {
        // With neither an ad object nor a callback, the end of this ad is announced through
        // onCover alone.
        cover("second-default", nullptr, {});
    }
}

void TestAds::secondShow(const std::string& placement, std::function<void(ShowResult)> result) {
    if (!secondReady(placement)) {
        if (result) {
            // The refusal is reported on the callback thread, like a real result, rather than from
            // inside this call.
            thread_.post([result] { result(ShowResult::Failed); });
        }
        return;
    }
    cover(
        "second-rewarded", nullptr, result ? std::move(result) : [](ShowResult) {});
}

} // namespace sdk
