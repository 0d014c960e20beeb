/*
 * Fades an overlay image by rewriting its alpha frame by frame. Creation makes sure an image
 * exists, clear and switched off; Fade then starts a routine that waits, switches the image on and
 * moves its alpha to the other end.
 */
#include "brawler/screen_fader.hpp"

#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

#include <algorithm>

eng::Image* ScreenFader::image() const {
    return object().get<eng::Image>();
}

float ScreenFader::alpha() const {
    auto* img = image();
    // A switched-off image counts as clear, whatever alpha its colour still holds.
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
    // Each call runs its own fade; one already running is left to finish.
    startRoutine(std::string(kFade), fade(kind, duration, delay));
}

eng::Routine ScreenFader::fade(FadeKind kind, float duration, float delay) {
    const float from = kind == FadeKind::Out ? 0.0f : 1.0f;
    const float to = 1.0f - from;
    const bool disableOnFinish = kind == FadeKind::In;
    co_await eng::waitSeconds(delay); // a delay of 0 resumes on the next frame
    eng::Image* img = image();
    if (!img) {
        co_return;
    }
    float t = 0.0f;
    img->setEnabled(true);
    img->color.w = from;
    while (t < 1.0f) {
        // Looked up again after every wait, as the image may have gone meanwhile.
        if ((img = image()) == nullptr) {
            co_return;
        }
        img->color.w = from + (to - from) * t;
        // A 0.1 second frame in a 0.5 second fade adds 0.2. A duration of 0 finishes after one
        // frame at the starting alpha.
        t += duration > 0.0f ? static_cast<float>(clock().gameDeltaSeconds() / duration) : 1.0f;
        co_await eng::nextFrame();
    }
    if ((img = image()) != nullptr) {
        // The loop ends without writing the final value, so it is set here exactly.
        img->color.w = to;
        if (disableOnFinish) {
            img->setEnabled(false);
        }
    }
}
