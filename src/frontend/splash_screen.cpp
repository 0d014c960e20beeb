/*
 * Runs the splash on one routine and two delayed calls, all set going together in onStart and not
 * waiting for one another. The ad calls fall due while the routine is still fading, and each does
 * nothing when the world has no AdsManager.
 */
#include "frontend/splash_screen.hpp"

#include "brawler/screen_fader.hpp"
#include "engine/world.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/keys.hpp"

void SplashScreen::onStart() {
    startRoutine(kToMainMenu);
    invoke(kShowSplashAd, 5.0);
    invoke(kLoadSplashAd, 6.0);
}

eng::Routine SplashScreen::toMainMenu() {
    co_await eng::waitSeconds(3.0);
    if (ScreenFader* f = fader.get()) {
        f->Fade(FadeKind::Out, 8.0f, 0.0f);
    }
    // 9 s outlasts the 8 s fade by one, so the menu loads 3 + 9 = 12 s after the start.
    co_await eng::waitSeconds(9.0);
    world().loadScene(scenes::MainMenu);
    Analytics::log(world(), events::Splash_loaded);
}

void SplashScreen::showSplashAd() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
        ads->RequestRectangleBannerAd();
    }
}

void SplashScreen::loadSplashAd() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->showSplashInterstitial();
    }
}

const eng::MethodTable* SplashScreen::methods() const {
    static const eng::MethodTable t =
        eng::Methods<SplashScreen>().on(kShowSplashAd).on(kLoadSplashAd).routine(kToMainMenu).build();
    return &t;
}
