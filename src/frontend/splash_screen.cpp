/*
 * Plays the splash with three timers started together: one routine fades out and loads the main
 * menu, while two delayed calls ask the ad manager, if there is one, for its ads.
 */
#include "frontend/splash_screen.hpp"

#include "brawler/screen_fader.hpp"
#include "engine/world.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/keys.hpp"

void splashmanager::onStart() {
    startRoutine(kStartscen);
    invoke(kCallads, 5.0);
    invoke(kLoadinterads, 6.0);
}

eng::Routine splashmanager::startscen() {
    co_await eng::waitSeconds(3.0);
    if (ScreenFader* f = fader.get()) {
        f->Fade(FadeKind::Out, 8.0f, 0.0f);
    }
    // This wait begins with the 8 s fade, so the menu load comes at 3 + 9 = 12 s, 1 s after the
    // fade ends.
    co_await eng::waitSeconds(9.0);
    world().loadScene(scenes::MainMenu);
    Analytics::log(world(), events::Splash_loaded);
}

void splashmanager::callads() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
        ads->RequestRectangleBannerAd();
    }
}

void splashmanager::loadinterads() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->showsplashintertials();
    }
}

const eng::MethodTable* splashmanager::methods() const {
    static const eng::MethodTable t =
        eng::Methods<splashmanager>().on(kCallads).on(kLoadinterads).routine(kStartscen).build();
    return &t;
}
