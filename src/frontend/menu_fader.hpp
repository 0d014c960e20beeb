#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

#include <cstdint>

namespace eng {
class Image;
}

enum class FADE : std::int32_t { FadeIn = 0, FadeOut = 1 };

// The level selection's full-screen fader: fades its overlay and, once a fade-out ends fully
// opaque, shows the loading object.
class MenuFader final : public eng::Component {
public:
    eng::Ref<eng::Image> img;
    eng::ObjectRef loading;

    void Fade(FADE fadeDir, float fadeDuration, float StartDelay);

private:
    eng::Routine fade(float From, float To, float Duration, float StartDelay, bool DisableOnFinish);
    static constexpr std::string_view kFade = "fade";
};

// Turns a showcase model about the vertical axis while a finger drags across the screen.
class Spinner final : public eng::Component {
public:
    float turnSpeed = 1.0f;

protected:
    void onFrame() override;
};

// A loading bar that fills in 101 small steps over about eight seconds.
class LoadingBar final : public eng::Component {
public:
    eng::Ref<eng::Image> barImage;
    eng::Routine fill();
    static constexpr eng::RoutineOp<LoadingBar> kFill{"com", &LoadingBar::fill};

protected:
    void onStart() override;
};
