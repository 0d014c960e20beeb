/*
 * Fades a full-screen image by moving its alpha over game time in a routine. The image is created
 * clear and disabled, is enabled when a fade begins, and is disabled again after a fade in.
 */
#include "brawler/ScreenFader.hpp"

#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

#include <algorithm>

eng::Image* ScreenFader::image() const { return object().get<eng::Image>(); }

float ScreenFader::alpha() const {
    auto* img = image();
    return img && img->enabled() ? img->color.w : 0.0f;
}

void ScreenFader::onCreate() {
    if (!image()) {
        auto& img = object().add<eng::Image>();
        img.color = {0.0f, 0.0f, 0.0f, 0.0f};
        img.setEnabled(false);
    }
}

void ScreenFader::Fade(FadeKind kind, float duration, float delay) {
    // Only one fade may write the alpha, so a new one replaces the old, even during its delay.
    stopRoutine("fade");
    startRoutine("fade", fade(kind, duration, delay));
}

eng::Routine ScreenFader::fade(FadeKind kind, float duration, float delay) {
    if (delay > 0.0f) {
        co_await eng::waitSeconds(delay);
    }
    eng::Image* img = image();
    if (!img) {
        co_return;
    }
    img->setEnabled(true);
    // Out runs from 0 to 1 and In from 1 to 0. With a duration of 0.5, after 0.125 seconds Out
    // stands at 0.25 and In at 0.75.
    const float from = kind == FadeKind::Out ? 0.0f : 1.0f;
    const float to = 1.0f - from;
    img->color.w = from;
    double t = 0.0;
    while (t < duration) {
        co_await eng::nextFrame();
        t += clock().gameDeltaSeconds();
        const float c = static_cast<float>(std::clamp(t / std::max(1e-6, static_cast<double>(duration)), 0.0, 1.0));
        // The image may have gone during the wait, so it is looked up again each frame.
        if ((img = image()) == nullptr) {
            co_return;
        }
        img->color.w = from + (to - from) * c;
    }
    // A duration of zero skips the loop and lands here at once.
    if ((img = image()) != nullptr) {
        img->color.w = to;
        if (kind == FadeKind::In) {
            img->setEnabled(false);
        }
    }
}
