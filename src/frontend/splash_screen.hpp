#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

class ScreenFader;

// Runs the splash: 3 s up, an 8 s fade to black, then the main menu; banners at 5 s and the
// splash interstitial at 6 s on the way.
class SplashScreen final : public eng::Component {
public:
    eng::Ref<ScreenFader> fader;

    void showSplashAd();
    void loadSplashAd();
    eng::Routine toMainMenu();
    static constexpr eng::DelayedOp<SplashScreen> kShowSplashAd{"callads", &SplashScreen::showSplashAd};
    static constexpr eng::DelayedOp<SplashScreen> kLoadSplashAd{"loadinterads", &SplashScreen::loadSplashAd};
    static constexpr eng::RoutineOp<SplashScreen> kToMainMenu{"startscen", &SplashScreen::toMainMenu};
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
};
