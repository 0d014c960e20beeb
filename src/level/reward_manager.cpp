/*
 * Handles the revive panel's choice without reviving anyone itself. Accepting shows a rewarded ad,
 * and declining raises a store flag; ReviveOffer does the rest when it finds reviveEarned or
 * reviveDeclined set to 1.
 */
#include "level/reward_manager.hpp"

#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/ad_placements.hpp"
#include "services/click_sound.hpp"
#include "state/keys.hpp"

void ReviveChoice::onStart() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->DestroyBannerAd();
        ads->DestroyBanner1Ad();
    }
}

void ReviveChoice::acceptRevive() {
    ClickSound::click();
    // A request flag that no ad consumed must not turn this revive into cash.
    store().write({{keys::cashAdAsked, 0}, {keys::doubleAdAsked, 0}});
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->ShowRewardedAd();
    }
}

void ReviveChoice::declineRevive() {
    ClickSound::click();
    // ReviveOffer::onFrame resets this flag and starts the game-over routine; SurvivalRun also
    // reads it to decide its run.
    store().write(keys::reviveDeclined, 1);
}

const eng::MethodTable* ReviveChoice::methods() const {
    static const eng::MethodTable t = eng::Methods<ReviveChoice>()
                                          .on("yeswantreward", &ReviveChoice::acceptRevive)
                                          .on("nodntwantreawd", &ReviveChoice::declineRevive)
                                          .build();
    return &t;
}
