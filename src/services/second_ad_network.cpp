/*
 * Two scripts drive the second ad network: one records rewards as flags in the store, the other in
 * its own rewardint field. Each reads its ids from the configuration, sees to the network's
 * initialisation in onStart(), and checks readiness before showing a rewarded ad. Results arrive
 * on the network's thread, so the first script writes only to the store there, and the second
 * posts the result to the main queue.
 */
#include "services/second_ad_network.hpp"

#include "engine/log.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/ad_services.hpp"
#include "services/service_config.hpp"
#include "state/keys.hpp"

// getcash is tested first: if both request flags are 1, only getcash is converted and doublerew
// stays 1. With neither at 1, the reward is the health one, which also sets resumecoroutine.
void grantReward(eng::Store& s) {
    // The request flag is turned into the reward flag in one transaction: never both, never neither.
    if (s.read(keys::getcash) == 1) {
        s.write({{keys::getcash, 0}, {keys::yesgotcash, 1}});
    } else if (s.read(keys::doublerew) == 1) {
        s.write({{keys::doublerew, 0}, {keys::getttingdoublereward, 1}});
    } else {
        s.write({{keys::resumecoroutine, 1}, {keys::reawrdofhealth, 1}});
    }
}

RewardedAdsScript::RewardedAdsScript()
    : gameId_(config::secondGameId), mySurfacingId_(config::secondRewardedPlacement) {}

void RewardedAdsScript::onStart() {
    AdServices::networksOf(world()).secondInitialize(gameId_, testMode);
}

void RewardedAdsScript::vexoadsshow() {
    AdServices::networksOf(world()).secondShowDefault();
}

void RewardedAdsScript::ShowRewardedVideo() {
    sdk::AdNetworks& ads = AdServices::networksOf(world());
    // Returning here leaves the request flags as they were, because they change only when a result
    // arrives.
    if (!ads.secondReady(mySurfacingId_)) {
        return;
    }
    // The result arrives on the network's thread: it may touch the store, nothing else.
    eng::Store* s = &store();
    // The callback holds a plain pointer, so the store must outlive the ad on screen.
    ads.secondShow(mySurfacingId_, [s](sdk::ShowResult r) {
        if (r == sdk::ShowResult::Finished) {
            grantReward(*s);
        } else {
            // Failed and Skipped alike withdraw both requests without granting anything.
            s->write({{keys::getcash, 0}, {keys::doublerew, 0}});
        }
    });
}

void RewardedAdsScript::HandleShowResult(sdk::ShowResult result) {
    switch (result) {
    case sdk::ShowResult::Failed:
    case sdk::ShowResult::Skipped:
        store().write({{keys::getcash, 0}, {keys::doublerew, 0}});
        break;
    case sdk::ShowResult::Finished:
        grantReward(store());
        break;
    }
}

const eng::MethodTable* RewardedAdsScript::methods() const {
    // Built on the first call and shared by every instance, so the returned pointer stays valid
    // between calls.
    static const eng::MethodTable t = eng::Methods<RewardedAdsScript>()
                                          .on("vexoadsshow", &RewardedAdsScript::vexoadsshow)
                                          .on("ShowRewardedVideo", &RewardedAdsScript::ShowRewardedVideo)
                                          .build();
    return &t;
}

adskelto::adskelto() : vexoid_(config::secondGameId), zoneId_(config::secondRewardedPlacement) {}

void adskelto::onStart() {
    rewardint = 0;
    sdk::AdNetworks& ads = AdServices::networksOf(world());
    // A network that is already initialised keeps its current test mode; otherwise it is started
    // in test mode.
    if (ads.secondInitialized()) {
        return;
    }
    ads.secondInitialize(vexoid_, true);
    log().info("Advertisement comng");
}

void adskelto::Onvexovideoadsss() {
    sdk::AdNetworks& ads = AdServices::networksOf(world());
    if (ads.secondDefaultReady()) {
        ads.secondShowDefault();
    }
}

void adskelto::OnShowVexoRewardedvideo() {
    sdk::AdNetworks& ads = AdServices::networksOf(world());
    if (!ads.secondReady(zoneId_)) {
        return;
    }
    // rewardint is read on the main thread only: hand the result over through the main queue.
    eng::World* w = &world();
    eng::Ref<adskelto> self(this);
    // The script is looked up again when the queued work runs, and the result is dropped if self
    // then yields null.
    ads.secondShow(zoneId_, [w, self](sdk::ShowResult r) {
        w->mainQueue().post([self, r] {
            if (adskelto* a = self.get()) {
                a->HandleShowResult(r);
            }
        });
    });
}

void adskelto::HandleShowResult(sdk::ShowResult result) {
    // Other results leave rewardint as it is; onStart() is where this class sets it to 0.
    if (result == sdk::ShowResult::Finished) {
        rewardint = 1;
    }
}

const eng::MethodTable* adskelto::methods() const {
    static const eng::MethodTable t = eng::Methods<adskelto>()
                                          .on("Onvexovideoadsss", &adskelto::Onvexovideoadsss)
                                          .on("OnShowVexoRewardedvideo", &adskelto::OnShowVexoRewardedvideo)
                                          .build();
    return &t;
}
