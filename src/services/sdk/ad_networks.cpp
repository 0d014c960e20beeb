/*
 * Carries an ad object through its life between the game and the network that made it. load passes
 * the object to the network, which answers through delivered; that updates the loaded flag and
 * raises the matching callback. Show clears the flag and hands the ad back to the network.
 */
#include "services/sdk/ad_networks.hpp"

namespace sdk {

AdObject::AdObject(AdNetworks& network, std::string unitId, std::string placement)
    : network_(network), unitId_(std::move(unitId)), placement_(std::move(placement)) {}

void AdObject::load(const AdRequest& request) {
    if (released_) {
        return;
    }
    request_ = request;
    // Cleared before the request, so an old fill cannot be shown meanwhile and a network that
    // answers inside requested is not overwritten.
    loaded_ = false;
    network_.requested(shared_from_this());
}

void AdObject::delivered(bool filled, const std::string& error) {
    if (filled) {
        // Set before the callback, so a listener can call Show at once.
        loaded_ = true;
        loadedEvent();
    } else {
        failedEvent(error);
    }
}

void AdObject::Destroy() {
    // Nothing sets this back, so a destroyed ad cannot load again. A late delivery may still set
    // loaded_, but IsLoaded tests both flags.
    released_ = true;
    loaded_ = false;
}

void InterstitialAd::loadedEvent() {
    if (OnAdLoaded) {
        OnAdLoaded();
    }
}

void InterstitialAd::failedEvent(const std::string& error) {
    if (OnAdFailedToLoad) {
        OnAdFailedToLoad(error);
    }
}

void InterstitialAd::Show() {
    // An interstitial that is not ready does nothing and reports nothing, unlike a rewarded ad,
    // which tells the network.
    if (!IsLoaded()) {
        return;
    }
    loaded_ = false; // one load serves one showing
    network_.show(shared_from_this());
}

void RewardedAd::loadedEvent() {
    if (OnAdLoaded) {
        OnAdLoaded();
    }
}

void RewardedAd::Show() {
    if (!IsLoaded()) {
        network_.showFailed(std::static_pointer_cast<RewardedAd>(shared_from_this()));
        return;
    }
    loaded_ = false;
    network_.show(shared_from_this());
}

BannerView::BannerView(AdNetworks& network, std::string unitId, std::string placement, BannerSize size,
                       BannerAnchor anchor)
    : AdObject(network, std::move(unitId), std::move(placement)), size_(size), anchor_(anchor) {}

void BannerView::loadedEvent() {
    if (OnAdLoaded) {
        OnAdLoaded();
    }
}

void BannerView::failedEvent(const std::string& error) {
    if (OnAdFailedToLoad) {
        OnAdFailedToLoad(error);
    }
}

} // namespace sdk
