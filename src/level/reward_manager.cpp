/*
 * Turns the revive panel's two buttons into requests: yes asks for a rewarded ad, no stores a flag
 * that reviveofplayer::onFrame picks up to start its game-over routine. Two banner ads are removed
 * when the panel starts.
 */
#include "level/reward_manager.hpp"

#include "engine/store.hpp"
#include "engine/world.hpp"
#include "level/click_sound.hpp"
#include "services/ad_placements.hpp"
#include "state/keys.hpp"

void rewardemanager::onStart() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->DestroyBannerAd();
        ads->DestroyBanner1Ad();
    }
}

void rewardemanager::yeswantreward() {
    buttonssoundsclip::click();
    // A request flag that no ad consumed must not turn this revive into cash.
    store().write({{keys::getcash, 0}, {keys::doublerew, 0}});
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->ShowRewardedAd();
    }
}

void rewardemanager::nodntwantreawd() {
    buttonssoundsclip::click();
    store().write(keys::noreawrdofhealth, 1);
}

const eng::MethodTable* rewardemanager::methods() const {
    // Built on the first call and shared by all instances, so it must hold nothing that belongs to
    // one.
    static const eng::MethodTable t = eng::Methods<rewardemanager>()
                                          .on("yeswantreward", &rewardemanager::yeswantreward)
                                          .on("nodntwantreawd", &rewardemanager::nodntwantreawd)
                                          .build();
    return &t;
}
