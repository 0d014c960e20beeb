#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

class ScreenFader;

// Runs the splash: 3 s up, an 8 s fade to black, then the main menu; banners at 5 s and the
// splash interstitial at 6 s on the way.
class splashmanager final : public eng::Component {
public:
    eng::Ref<ScreenFader> fader;

    void callads();
    void loadinterads();
    eng::Routine startscen();
    static constexpr eng::DelayedOp<splashmanager> kCallads{"callads", &splashmanager::callads};
    static constexpr eng::DelayedOp<splashmanager> kLoadinterads{"loadinterads",
                                                                 &splashmanager::loadinterads};
    static constexpr eng::RoutineOp<splashmanager> kStartscen{"startscen", &splashmanager::startscen};
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
};
