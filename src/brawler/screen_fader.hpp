#pragma once

#include "engine/component.hpp"
#include "engine/routine.hpp"

namespace eng {
class Image;
}

enum class FadeKind { In, Out };

// A full-screen overlay image that fades: out goes from clear to opaque and stays on; in goes
// from opaque to clear and then switches the image off. Each fade first waits its start delay.
class ScreenFader final : public eng::Component {
public:
    void Fade(FadeKind kind, float duration, float delay);
    eng::Image* image() const;
    float alpha() const;
    bool fading() const { return routineRunning(kFade); }

protected:
    void onCreate() override;

private:
    eng::Routine fade(FadeKind kind, float duration, float delay);
    static constexpr std::string_view kFade = "fade";
};
