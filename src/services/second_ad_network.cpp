/*
 * Plays the second network's rewarded videos through two components. SecondNetworkVideo works
 * through the store: when a video finishes, grantReward looks at the request flags there and
 * raises the matching reward flag. SecondNetworkRewards leaves the store alone and notes a
 * finished video in its own rewardGiven field, on the main thread. Both reach the network through
 * AdServices::networksOf and are bound to names in their method tables.
 */
#include "services/second_ad_network.hpp"

#include "engine/log.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/ad_services.hpp"
#include "services/service_config.hpp"
#include "state/keys.hpp"

// The order of the tests matters: with both request flags at 1, the cash branch runs and
// doubleAdAsked keeps its value.
void grantReward(eng::Store& s) {
    // The request flag is turned into the reward flag in one transaction: never both, never neither.
    if (s.read(keys::cashAdAsked) == 1) {
        s.write({{keys::cashAdAsked, 0}, {keys::cashAdEarned, 1}});
    } else if (s.read(keys::doubleAdAsked) == 1) {
        s.write({{keys::doubleAdAsked, 0}, {keys::doubleAdEarned, 1}});
    } else {
        s.write({{keys::resumeCountdown, 1}, {keys::reviveEarned, 1}});
    }
}

SecondNetworkVideo::SecondNetworkVideo()
    : gameId_(config::secondGameId), placementId_(config::secondRewardedPlacement) {}

void SecondNetworkVideo::onStart() {
    AdServices::networksOf(world()).secondInitialize(gameId_, testMode);
}

// Differs from ShowRewardedVideo by more than its first letter: it shows the default placement and
// passes no callback, so no result comes back here.
void SecondNetworkVideo::showRewardedVideo() {
    AdServices::networksOf(world()).secondShowDefault();
}

void SecondNetworkVideo::ShowRewardedVideo() {
    sdk::AdNetworks& ads = AdServices::networksOf(world());
    if (!ads.secondReady(placementId_)) {
        return;
    }
    // The result arrives on the network's thread: it may touch the store, nothing else.
    eng::Store* s = &store();
    // Captures the store pointer instead of this, so the callback does not depend on the component
    // still being there.
    ads.secondShow(placementId_, [s](sdk::ShowResult r) {
        if (r == sdk::ShowResult::Finished) {
            grantReward(*s);
        } else {
            // Both requests are dropped, because a flag left at 1 would make grantReward pay cash
            // or a double for a later revive video.
            s->write({{keys::cashAdAsked, 0}, {keys::doubleAdAsked, 0}});
        }
    });
}

void SecondNetworkVideo::HandleShowResult(sdk::ShowResult result) {
    switch (result) {
    case sdk::ShowResult::Failed:
    case sdk::ShowResult::Skipped:
        store().write({{keys::cashAdAsked, 0}, {keys::doubleAdAsked, 0}});
        break;
    case sdk::ShowResult::Finished:
        grantReward(store());
        break;
    }
}

const eng::MethodTable* SecondNetworkVideo::methods() const {
    static const eng::MethodTable t = eng::Methods<SecondNetworkVideo>()
                                          .on("vexoadsshow", &SecondNetworkVideo::showRewardedVideo)
                                          .on("ShowRewardedVideo", &SecondNetworkVideo::ShowRewardedVideo)
                                          .build();
    return &t;
}

SecondNetworkRewards::SecondNetworkRewards()
    : gameId_(config::secondGameId), placementId_(config::secondRewardedPlacement) {}

void SecondNetworkRewards::onStart() {
    rewardGiven = 0;
    sdk::AdNetworks& ads = AdServices::networksOf(world());
    // The network may already be initialised by another component, and a second start must not
    // initialise it again.
    if (ads.secondInitialized()) {
        return;
    }
    ads.secondInitialize(gameId_, true);
    log().info("Advertisement comng");
}

void SecondNetworkRewards::showVideoIfReady() {
    sdk::AdNetworks& ads = AdServices::networksOf(world());
    if (ads.secondDefaultReady()) {
        ads.secondShowDefault();
    }
}

void SecondNetworkRewards::showVideo() {
    sdk::AdNetworks& ads = AdServices::networksOf(world());
    if (!ads.secondReady(placementId_)) {
        return;
    }
    // rewardGiven is read on the main thread only: hand the result over through the main queue.
    eng::World* w = &world();
    // The callback holds a Ref, not a bare pointer, and get() is tested once the queued call runs:
    // if the component has gone by then, the result is dropped.
    eng::Ref<SecondNetworkRewards> self(this);
    ads.secondShow(placementId_, [w, self](sdk::ShowResult r) {
        w->mainQueue().post([self, r] {
            if (SecondNetworkRewards* a = self.get()) {
                a->HandleShowResult(r);
            }
        });
    });
}

void SecondNetworkRewards::HandleShowResult(sdk::ShowResult result) {
    // Other results leave the field as it is, so a 1 from an earlier video stays until onStart
    // sets it to 0.
    if (result == sdk::ShowResult::Finished) {
        rewardGiven = 1;
    }
}

const eng::MethodTable* SecondNetworkRewards::methods() const {
    static const eng::MethodTable t = eng::Methods<SecondNetworkRewards>()
                                          .on("Onvexovideoadsss", &SecondNetworkRewards::showVideoIfReady)
                                          .on("OnShowVexoRewardedvideo", &SecondNetworkRewards::showVideo)
                                          .build();
    return &t;
}
