/*
 * Keeps one ad object per placement for the running world and shows each on request. The first
 * manager to start takes the shared pointer adsmanager and requests the full-screen ads at once,
 * so that a later show call can find one loaded. Network callbacks hold the world, log or store
 * instead of the manager, and reach the manager through onMain, which looks it up again on the
 * main queue. Closing a general, menu or rewarded ad queues the request for its successor. Banners
 * are requested only on demand and report to event lists they all share.
 */
#include "services/ad_placements.hpp"

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/ad_services.hpp"
#include "services/second_ad_network.hpp"
#include "services/service_config.hpp"
#include "state/keys.hpp"

// A duplicate destroyed by onStart also comes through here, so the pointer is cleared only by the
// instance that holds it. Without the check, removing a duplicate would unregister the working
// manager.
AdsManager::~AdsManager() {
    if (adsmanager == this) {
        adsmanager = nullptr;
    }
}

// Returns null, after logging an error, when no manager has started or when the registered one
// belongs to another world, so callers must test the result.
AdsManager* AdsManager::get(eng::World& world) {
    if (adsmanager && &adsmanager->world() == &world) {
        return adsmanager;
    }
    world.log().error("no ad placements manager in this run");
    return nullptr;
}

sdk::AdNetworks& AdsManager::network() {
    return AdServices::networksOf(world());
}

void AdsManager::onMain(eng::World* w, std::function<void(AdsManager&)> work) {
    // From the network's thread: the manager is reached on the main thread, if it still exists.
    w->mainQueue().post([w, work = std::move(work)] {
        // Checked when the work runs, not when it is posted: the manager may have gone in between,
        // and then the work is dropped. Comparing worlds keeps one world's event from reaching
        // another world's manager.
        if (adsmanager && &adsmanager->world() == w) {
            work(*adsmanager);
        }
    });
}

void AdsManager::onStart() {
    object().setPersistent(true);
    if (adsmanager) {
        // A later instance requests nothing; the first one serves every caller.
        setEnabled(false);
        world().destroy(&object());
        return;
    }
    // Set before the requests below, because their callbacks find the manager through this pointer
    // and onMain drops their work while it is null.
    adsmanager = this;
    registered_ = true;
    eng::World* w = &world();
    network().Initialize([w] { w->mainQueue().post([] {}); });
    RequestAndLoadInterstitialAd();
    loadSplashInterstitial();
    loadMenuInterstitial();
    RequestAndLoadRewardedAd();
}

void AdsManager::HandleInitCompleteAction() {
    world().mainQueue().post([] {});
}

sdk::AdRequest AdsManager::CreateAdRequest() const {
    return sdk::AdRequestBuilder().addKeyword(config::requestKeyword).build();
}

void AdsManager::RequestAndLoadInterstitialAd() {
    if (interstitialAd) {
        interstitialAd->Destroy();
    }
    interstitialAd = network().makeInterstitial(std::string(config::generalInterstitialUnit));
    eng::Log* lg = &log();
    interstitialAd->OnAdLoaded = [lg] { lg->info("HandleAdLoaded event received"); };
    // A failed load is not retried here. The next attempt comes when a show call finds nothing
    // loaded.
    interstitialAd->OnAdFailedToLoad = [](const std::string&) {};
    interstitialAd->OnAdOpening = [lg] { lg->info("HandleAdOpened event received"); };
    // The successor is requested from posted work, since that request destroys the ad whose
    // callback this is.
    interstitialAd->OnAdClosed = [w = &world(), lg] {
        lg->info("HandleAdClosed event received");
        onMain(w, [](AdsManager& m) { m.RequestAndLoadInterstitialAd(); });
    };
    interstitialAd->load(CreateAdRequest());
}

// Has no close handler, unlike the general and menu ads, so showing this one does not request
// another.
void AdsManager::loadSplashInterstitial() {
    if (interstitialAd2) {
        interstitialAd2->Destroy();
    }
    interstitialAd2 = network().makeInterstitial(std::string(config::splashInterstitialUnit));
    interstitialAd2->load(sdk::AdRequestBuilder().build());
}

void AdsManager::loadMenuInterstitial() {
    if (interstitialAd1) {
        interstitialAd1->Destroy();
    }
    interstitialAd1 = network().makeInterstitial(std::string(config::menuInterstitialUnit));
    interstitialAd1->OnAdFailedToLoad = [](const std::string&) {};
    interstitialAd1->OnAdClosed = [w = &world()] {
        onMain(w, [](AdsManager& m) { m.loadMenuInterstitial(); });
    };
    interstitialAd1->load(sdk::AdRequestBuilder().build());
}

void AdsManager::RequestAndLoadRewardedAd() {
    // The previous rewarded ad is dropped, not destroyed, as the network expects.
    rewardedAd = network().makeRewarded(std::string(config::rewardedUnit));
    eng::Log* lg = &log();
    eng::Store* s = &store();
    rewardedAd->OnAdLoaded = [lg] { lg->info("HandleRewardedAdLoaded event received"); };
    rewardedAd->OnAdOpening = [lg] { lg->info("HandleRewardedAdOpening event received"); };
    rewardedAd->OnAdFailedToShow = [lg](const std::string& message) {
        lg->info("HandleRewardedAdFailedToShow event received with message: " + message);
    };
    // The reward hangs on this event alone. Closing the ad without earning it only clears the two
    // asked flags and loads the next ad.
    rewardedAd->OnUserEarnedReward = [s] { grantReward(*s); };
    // The store is captured directly, so the flags are cleared even if the manager is gone by
    // then; only the reload needs it.
    rewardedAd->OnAdClosed = [w = &world(), s] {
        s->write(keys::cashAdAsked, 0);
        s->write(keys::doubleAdAsked, 0);
        onMain(w, [](AdsManager& m) { m.RequestAndLoadRewardedAd(); });
    };
    rewardedAd->load(CreateAdRequest());
}

// Every banner gets the same handlers, so listeners are not told which banner an event came from.
// The lists are read when the posted work runs, so a listener added after the event but before
// that is called too.
void AdsManager::bannerHandlers(sdk::BannerView& banner) {
    // The event lists belong to the main thread.
    eng::World* w = &world();
    banner.OnAdLoaded = [w] {
        onMain(w, [](AdsManager& m) {
            for (auto& f : m.OnAdLoadedEvent)
                f();
        });
    };
    banner.OnAdFailedToLoad = [w](const std::string&) {
        onMain(w, [](AdsManager& m) {
            for (auto& f : m.OnAdFailedToLoadEvent)
                f();
        });
    };
    banner.OnAdOpening = [w] {
        onMain(w, [](AdsManager& m) {
            for (auto& f : m.OnAdOpeningEvent)
                f();
        });
    };
    banner.OnAdClosed = [w] {
        onMain(w, [](AdsManager& m) {
            for (auto& f : m.OnAdClosedEvent)
                f();
        });
    };
}

void AdsManager::RequestBannerAd() {
    if (bannerView) {
        bannerView->Destroy();
    }
    bannerView = network().makeBanner(std::string(config::bannerUnit), sdk::BannerSize::Standard,
                                      sdk::BannerAnchor::TopCenter);
    bannerHandlers(*bannerView);
    bannerView->load(CreateAdRequest());
}

// Shares bannerView with RequestBannerAd, so asking for either position replaces the other. The
// rectangle has its own slot and can stand beside them.
void AdsManager::RequestBannerAdside() {
    if (bannerView) {
        bannerView->Destroy();
    }
    bannerView = network().makeBanner(std::string(config::bannerUnit), sdk::BannerSize::Standard,
                                      sdk::BannerAnchor::TopLeft);
    bannerHandlers(*bannerView);
    bannerView->load(CreateAdRequest());
}

void AdsManager::RequestRectangleBannerAd() {
    if (bannerView1) {
        bannerView1->Destroy();
    }
    bannerView1 = network().makeBanner(std::string(config::rectangleUnit), sdk::BannerSize::MediumRectangle,
                                       sdk::BannerAnchor::BottomLeft);
    bannerHandlers(*bannerView1);
    bannerView1->load(CreateAdRequest());
}

void AdsManager::DestroyBannerAd() {
    if (bannerView) {
        bannerView->Destroy();
    }
}

void AdsManager::DestroyBanner1Ad() {
    if (bannerView1) {
        bannerView1->Destroy();
    }
}

void AdsManager::DestroyInterstitialAd() {
    if (interstitialAd) {
        interstitialAd->Destroy();
    }
}

void AdsManager::showSplashInterstitial() {
    if (interstitialAd2 && interstitialAd2->IsLoaded()) {
        interstitialAd2->Show();
    }
}

// When nothing is loaded, this call shows nothing and only starts a request; a later call can show
// the result.
void AdsManager::showMenuInterstitial() {
    if (interstitialAd1 && interstitialAd1->IsLoaded()) {
        interstitialAd1->Show();
    } else {
        loadMenuInterstitial();
    }
}

void AdsManager::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->IsLoaded()) {
        interstitialAd->Show();
    } else {
        RequestAndLoadInterstitialAd();
    }
}

// Works on the general interstitial and leaves rewardedAd alone. If that ad is not ready, it
// requests a new one for later and turns to rass, when set, for this call.
void AdsManager::showAnyRewarded() {
    if (interstitialAd && interstitialAd->IsLoaded()) {
        interstitialAd->Show();
        return;
    }
    RequestAndLoadInterstitialAd();
    if (rass) {
        rass->showRewardedVideo();
    }
}

void AdsManager::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    RequestAndLoadRewardedAd();
    if (rass) {
        rass->ShowRewardedVideo();
    }
}

void AdsManager::showRewardedForCash() {
    grantReward(store());
}

void AdsManager::HandleOnAdLoaded() {
    log().info("HandleAdLoaded event received");
}
void AdsManager::HandleOnAdOpened() {
    log().info("HandleAdOpened event received");
}
// Acts on this manager at once, without the queue hop the ad's own callback makes, so it belongs
// on the main thread.
void AdsManager::HandleOnAdClosed() {
    log().info("HandleAdClosed event received");
    RequestAndLoadInterstitialAd();
}
void AdsManager::HandleOnAdClosed1() {
    loadMenuInterstitial();
}
void AdsManager::HandleRewardedAdLoaded() {
    log().info("HandleRewardedAdLoaded event received");
}
void AdsManager::HandleRewardedAdOpening() {
    log().info("HandleRewardedAdOpening event received");
}
void AdsManager::HandleRewardedAdFailedToShow(const std::string& message) {
    log().info("HandleRewardedAdFailedToShow event received with message: " + message);
}
void AdsManager::HandleUserEarnedReward() {
    showRewardedForCash();
}
void AdsManager::HandleRewardedAdClosed() {
    store().write({{keys::cashAdAsked, 0}, {keys::doubleAdAsked, 0}});
    RequestAndLoadRewardedAd();
}

// The table is built on the first call and shared by all instances. The strings are the names
// methods are looked up by and need not match the C++ ones: "showmenuinter" reaches
// showMenuInterstitial. Changing a string breaks callers that use it, while renaming a method does
// not.
const eng::MethodTable* AdsManager::methods() const {
    static const eng::MethodTable t =
        eng::Methods<AdsManager>()
            .on("RequestBannerAd", &AdsManager::RequestBannerAd)
            .on("RequestBannerAdside", &AdsManager::RequestBannerAdside)
            .on("RequestRectangleBannerAd", &AdsManager::RequestRectangleBannerAd)
            .on("DestroyBannerAd", &AdsManager::DestroyBannerAd)
            .on("DestroyBanner1Ad", &AdsManager::DestroyBanner1Ad)
            .on("DestroyInterstitialAd", &AdsManager::DestroyInterstitialAd)
            .on("showsplashintertials", &AdsManager::showSplashInterstitial)
            .on("showmenuinter", &AdsManager::showMenuInterstitial)
            .on("vexoorzelvo", &AdsManager::showAnyRewarded)
            .on("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
            .on("ShowRewardedAd", &AdsManager::ShowRewardedAd)
            .build();
    return &t;
}
