/*
 * Drives the ad manager, the analytics log, the platform bridge and the toasts inside a bare
 * eng::World, with test networks in place of real ones. Most ad tests follow one path: set request
 * flags in the world's store, fill a placement, ask the manager for an ad, end it, then read the
 * reward keys and request counts back. Callbacks are settled before the frame that reacts to them,
 * so the order of settle and frame matters throughout. The last two tests compare a world where
 * the services were installed with one where they were not.
 */
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/ad_placements.hpp"
#include "services/ad_services.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/analytics_startup.hpp"
#include "services/platform_bridge.hpp"
#include "services/run_services.hpp"
#include "services/second_ad_network.hpp"
#include "services/toast_factory.hpp"
#include "state/keys.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// The run's services, made as the game makes them at start-up; the test networks to steer.
sdk::TestAds& withServices(eng::World& w) {
    // Installing comes first because the next line dereferences what find returns, and a world
    // without the services gives null there.
    services::installRunServices(w);
    return w.find<AdServices>()->ads();
}

// A world with the manager and the second network on one object. The member order matters: net is
// initialized from world, so world has to be declared, and therefore built, before it.
struct Ads {
    eng::World world;
    sdk::TestAds& net = withServices(world);
    AdsManager* manager = nullptr;
    SecondNetworkVideo* second = nullptr;

    // The manager gets its link to the second network before the first frame runs. That frame is
    // part of the setup: by the end of the constructor the preload requests have been counted, so
    // tests start from 1, not 0, for a preloaded placement.
    Ads() {
        eng::Object& o = world.create("adsmanager");
        second = &o.add<SecondNetworkVideo>();
        manager = &o.add<AdsManager>();
        manager->rass = second;
        frame();
    }
    // Settling after the world's frame lets the requests made in that frame reach the network
    // before the test looks at the counts.
    void frame() {
        world.runFrame();
        net.settle();
    }
    // The extra frame after settling gives the main thread its turn to act on the load result
    // before the test asks for an ad.
    void fill(const char* placement, sdk::Fill f = sdk::Fill::Ready) {
        net.setFill(placement, f);
        net.settle();
        frame();
    }
    // ASSERT_TRUE returns from this helper alone, so when no ad could be ended the test is marked
    // failed but its remaining lines still run.
    void end(sdk::AdEnd how) {
        ASSERT_TRUE(net.end(how));
        net.settle();
        frame();
    }
    std::int32_t key(std::string_view k) { return world.store().read(k); }
    void set(std::string_view k, std::int32_t v) { world.store().write(k, v); }
};

} // namespace

TEST(AdsManager, StartsOnceAndPreloadsWithTheKeyword) {
    Ads a;
    EXPECT_EQ(AdsManager::adsmanager, a.manager);
    for (const char* p : {"general", "menu", "splash", "rewarded"}) {
        EXPECT_EQ(a.net.requests(p), 1u) << p;
    }
    // Banners are left out of the preload; their count rises when a banner is requested.
    EXPECT_EQ(a.net.requests("banner"), 0u);
    // A second instance requests nothing and the first keeps serving.
    eng::Object& dup = a.world.create("adsmanager2");
    // The duplicate removes its whole object, which is why the name can no longer be found after
    // one frame.
    dup.add<AdsManager>();
    a.frame();
    EXPECT_EQ(AdsManager::adsmanager, a.manager);
    EXPECT_EQ(a.net.requests("general"), 1u);
    EXPECT_EQ(a.world.findAnyByName("adsmanager2"), nullptr);
}

TEST(AdsManager, RewardsFollowTheRequestFlagsOnBothNetworks) {
    struct Row {
        std::int32_t getcash, doublerew;
        const char* paid;
    };
    // Cash is decided before double: with both flags set the cash key is paid, and with neither
    // set the reward falls through to health.
    const Row rows[] = {
        {1, 0, "yesgotcash"}, {0, 1, "getttingdoublereward"}, {0, 0, "reawrdofhealth"}, {1, 1, "yesgotcash"}};
    for (bool second : {false, true}) {
        for (const Row& r : rows) {
            // A fresh fixture for each row keeps keys and request counts from carrying over into
            // the next one.
            Ads a;
            a.set(keys::cashAdAsked, r.getcash);
            a.set(keys::doubleAdAsked, r.doublerew);
            // One placement is filled, and that steers the choice: with "rewarded" left empty the
            // manager has to turn to the second network.
            a.fill(second ? "second-rewarded" : "rewarded");
            a.manager->ShowRewardedAd();
            a.frame();
            ASSERT_EQ(a.net.showing(), second ? "second-rewarded" : "rewarded");
            EXPECT_TRUE(a.world.clock().suspended());
            a.end(sdk::AdEnd::Watched);
            EXPECT_FALSE(a.world.clock().suspended());
            EXPECT_EQ(a.key(r.paid), 1) << r.paid << (second ? " second" : " primary");
            // Wrapped in std::string to compare the text; two const char pointers would compare
            // addresses.
            if (std::string(r.paid) == "reawrdofhealth") {
                EXPECT_EQ(a.key(keys::resumeCountdown), 1);
            }
            if (!second) {
                // The close clears both request flags, whatever was paid.
                EXPECT_EQ(a.key(keys::cashAdAsked), 0);
                EXPECT_EQ(a.key(keys::doubleAdAsked), 0);
                // One request from the preload and one more made by the time the ad has closed, so
                // the next ad is already on its way.
                EXPECT_EQ(a.net.requests("rewarded"), 2u);
            }
        }
    }
}

TEST(AdsManager, AClosedOrSkippedAdPaysNothingAndClearsTheFlags) {
    for (bool second : {false, true}) {
        Ads a;
        a.set(keys::cashAdAsked, 1);
        a.fill(second ? "second-rewarded" : "rewarded");
        a.manager->ShowRewardedAd();
        // Each network is ended in a different unpaid way: the primary is closed, the second
        // skipped.
        a.end(second ? sdk::AdEnd::Skipped : sdk::AdEnd::Closed);
        EXPECT_EQ(a.key(keys::cashAdAsked), 0);
        EXPECT_EQ(a.key(keys::cashAdEarned), 0);
    }
}

TEST(AdsManager, FallsBackToTheSecondNetworkWhenNothingIsLoaded) {
    Ads a;
    a.fill("second-default");
    a.manager->showAnyRewarded();
    EXPECT_EQ(a.net.showing(), "second-default");
    // The preload made the first request; finding "general" empty made the second, even though the
    // other network had an ad to show.
    EXPECT_EQ(a.net.requests("general"), 2u);
    a.end(sdk::AdEnd::Closed);
    a.manager->showMenuInterstitial(); // the menu interstitial: a new request, nothing shown
    EXPECT_EQ(a.net.showing(), "");
    EXPECT_EQ(a.net.requests("menu"), 2u);
    a.manager->ShowRewardedAd(); // nothing ready anywhere: only a new primary request
    EXPECT_EQ(a.net.showing(), "");
    EXPECT_EQ(a.net.requests("rewarded"), 2u);
    a.fill("general");
    a.manager->showAnyRewarded();
    EXPECT_EQ(a.net.showing(), "general");
    a.end(sdk::AdEnd::Closed);
    EXPECT_TRUE(a.world.log().contains("HandleAdClosed event received"));
    EXPECT_EQ(a.net.requests("general"), 3u); // re-requested on the main thread after the close
}

TEST(AdsManager, BannersShareTheirSlotAndDestroysBeforeRequestsDoNothing) {
    Ads a;
    a.manager->DestroyBannerAd();
    a.manager->DestroyBanner1Ad();
    a.manager->DestroyInterstitialAd();
    EXPECT_TRUE(a.net.banners().empty());
    // A multiset keeps duplicates, so two banners left at the same anchor would fail the
    // comparison where a set would hide them.
    auto anchors = [&] {
        std::multiset<sdk::BannerAnchor> s;
        for (const auto& b : a.net.banners()) {
            s.insert(b->anchor());
        }
        return s;
    };
    a.manager->RequestBannerAd();
    a.manager->RequestRectangleBannerAd();
    a.manager->RequestBannerAdside();
    EXPECT_EQ(anchors(),
              (std::multiset<sdk::BannerAnchor>{sdk::BannerAnchor::TopLeft, sdk::BannerAnchor::BottomLeft}));
    a.manager->RequestBannerAdside(); // a fresh request replaces the banner of the slot
    // Still two banners after four request calls, since a request for an occupied slot takes the
    // old banner's place.
    EXPECT_EQ(a.net.banners().size(), 2u);
    EXPECT_EQ(a.net.requests("banner"), 3u);
    a.manager->DestroyBannerAd();
    EXPECT_EQ(anchors(), std::multiset<sdk::BannerAnchor>{sdk::BannerAnchor::BottomLeft});
}

TEST(AdsManager, TheSplashInterstitialShowsAtMostOnce) {
    Ads a;
    a.fill("splash");
    a.manager->showSplashInterstitial();
    EXPECT_EQ(a.net.showing(), "splash");
    a.end(sdk::AdEnd::Closed);
    a.manager->showSplashInterstitial();
    EXPECT_EQ(a.net.showing(), "");
    // Still the preload's single request: unlike "general", this placement is not requested again
    // after its ad closes.
    EXPECT_EQ(a.net.requests("splash"), 1u);
}

// Races the reward written on the callback thread against a polling reader, 300 times over. A lost
// write shows up as a count below 300.
TEST(AdsManager, RewardsWrittenOnTheNetworkThreadAreNeverLost) {
    eng::World w;
    eng::Store& s = w.store();
    // Declared after the world, so it is destroyed first, while the store its posted work refers
    // to still exists.
    sdk::CallbackThread network;
    constexpr int kRewards = 300;
    int granted = 0;
    for (int i = 0; i < kRewards; ++i) {
        s.write(keys::cashAdAsked, 1);
        network.post([&s] { grantReward(s); });
        // The screen's per-frame poll, as the main menu does it.
        for (int spin = 0; spin < 100000 && s.read(keys::cashAdEarned) == 0; ++spin) {
            std::this_thread::yield();
        }
        // Waits for the whole grant, including its clearing of the request flag. Otherwise a late
        // clear could wipe out the flag set for the next round.
        network.settle();
        if (s.read(keys::cashAdEarned) == 1) {
            ++granted;
            s.write(keys::cashAdEarned, 0);
        }
    }
    EXPECT_EQ(granted, kRewards);
    EXPECT_EQ(s.read(keys::cashAdAsked), 0);
}

TEST(Analytics, EventsAreWrittenAsEscapedJsonLines) {
    eng::World w;
    const auto file = std::filesystem::temp_directory_path() /
                      ("kestrune-analytics-" + std::to_string(::getpid()) + ".jsonl");
    // A leftover file could bring its own lines and permissions into the checks below, so the test
    // starts without one.
    std::filesystem::remove(file);
    withServices(w);
    Analytics::of(w).setFile(file);
    Analytics::log(w, "00102_PlayBtn");
    Analytics::log(w, "level \"7\"\n");
    // Read while the log is still alive and without any explicit flush, so an event has to be in
    // the file by the time log returns.
    std::ifstream in(file);
    std::string a;
    std::string b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_NE(a.find("\"name\":\"00102_PlayBtn\""), std::string::npos);
    // The quotes and the newline come out as backslash escapes. A raw newline would split the
    // event over two lines and getline would return half of it.
    EXPECT_NE(b.find("\"name\":\"level \\\"7\\\"\\n\""), std::string::npos);
    EXPECT_EQ(Analytics::of(w).count("00102_PlayBtn"), 1u);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(file);
}

TEST(Bridge, ToastLengthTogglesAndShareRunsItsCallSequence) {
    eng::World w;
    withServices(w);
    auto& toasts = w.create("toasts").add<ToastFactory>();
    w.runFrame();
    sdk::EmulatedBridge& bridge = *Bridge::of(w).emulated();
    toasts.ToggleToastLength();
    toasts.SendToastyToast("hello");
    EXPECT_EQ(Bridge::of(w).toast, "hello");
    EXPECT_NE(std::find(bridge.calls.begin(), bridge.calls.end(), "Toast.LENGTH_LONG"), bridge.calls.end());
    toasts.ToggleToastLength();
    // Cleared so that the search below can find calls from the second toast alone.
    bridge.calls.clear();
    toasts.SendToastyToast("again");
    EXPECT_NE(std::find(bridge.calls.begin(), bridge.calls.end(), "Toast.LENGTH_SHORT"), bridge.calls.end());

    // The second pass has to produce the identical list, so no step may be skipped because an
    // earlier share already did it.
    for (int i = 0; i < 2; ++i) {
        bridge.calls.clear();
        shareStoreLink(bridge);
        const std::vector<std::string> want = {
            "class android.content.Intent",
            "new android.content.Intent()",
            "Intent.ACTION_SEND",
            "Intent.setAction(android.intent.action.SEND)",
            "Intent.setType(text/plain)",
            "Intent.EXTRA_SUBJECT",
            "Intent.putExtra(android.intent.extra.SUBJECT, Kestrune)",
            "Intent.EXTRA_TEXT",
            "Intent.putExtra(android.intent.extra.TEXT, "
            "https://apps.kestrune.example/store/details?id=com.kestrune.streetfight)",
            "class com.kestrune.player.GameActivity",
            "GameActivity.currentActivity",
            "Activity.startActivity(object)",
        };
        EXPECT_EQ(bridge.calls, want);
        EXPECT_EQ(Bridge::of(w).clipboard,
                  "https://apps.kestrune.example/store/details?id=com.kestrune.streetfight");
    }
}

TEST(RunServices, ARunWithoutThemGetsTheirNullVersionsAndNothingIsMadeOnFirstUse) {
    eng::World w;
    eng::Object& o = w.create("adsmanager");
    auto& second = o.add<SecondNetworkVideo>();
    auto& manager = o.add<AdsManager>();
    manager.rass = &second;
    o.add<ToastFactory>();
    o.add<AnalyticsInitializationProcess>();
    // Thirty frames give the components time to start and update with no services to lean on.
    for (int i = 0; i < 30; ++i) {
        w.runFrame();
    }
    manager.ShowRewardedAd();
    Analytics::log(w, "00102_PlayBtn");
    w.runFrame();
    // Nothing was made behind the game's back: the world still has none of them.
    EXPECT_EQ(w.find<AdServices>(), nullptr);
    EXPECT_EQ(w.find<Analytics>(), nullptr);
    EXPECT_EQ(w.find<Bridge>(), nullptr);
    EXPECT_EQ(w.find<AnalyticsCheck>(), nullptr);
    // The null versions: events dropped, no ad ever loads, no class behind the bridge.
    EXPECT_EQ(Analytics::of(w).count("00102_PlayBtn"), 0u);
    EXPECT_EQ(w.store().read(keys::cashAdEarned), 0);
    EXPECT_FALSE(AdServices::networksOf(w).secondInitialized());
    EXPECT_FALSE(Bridge::of(w).java().classHandle("android.widget.Toast"));
    EXPECT_TRUE(w.log().contains("analytics: none in this run"));
}

TEST(RunServices, MadeAtStartUpTheyAreTheOnesTheGameReaches) {
    eng::World w;
    sdk::TestAds& net = withServices(w);
    // The cast brings both sides to the same base type, so this compares identity: the very
    // networks the test steers are the ones the game reaches.
    EXPECT_EQ(&AdServices::networksOf(w), static_cast<sdk::AdNetworks*>(&net));
    Analytics::log(w, "00102_PlayBtn");
    EXPECT_EQ(Analytics::of(w).count("00102_PlayBtn"), 1u);
    EXPECT_EQ(&Bridge::of(w), w.find<Bridge>());
}
