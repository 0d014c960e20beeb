/*
 * Drives three small effects: a full-screen fade that changes an overlay's alpha each frame, a
 * model turned by finger drags, and a bar filled on a timer. The fade and the bar fetch their
 * image again after each wait, since it may be gone by then.
 */
#include "frontend/menu_fader.hpp"

#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

void MenuFader::Fade(FADE fadeDir, float fadeDuration, float StartDelay) {
    if (!img) {
        return;
    }
    if (fadeDir == FADE::FadeOut) {
        startRoutine(std::string(kFade), fade(0.0f, 1.0f, fadeDuration, StartDelay, false));
    } else if (fadeDir == FADE::FadeIn) {
        startRoutine(std::string(kFade), fade(1.0f, 0.0f, fadeDuration, StartDelay, true));
    }
}

eng::Routine MenuFader::fade(float From, float To, float Duration, float StartDelay, bool DisableOnFinish) {
    co_await eng::waitSeconds(StartDelay);
    eng::Image* image = img.get();
    if (!image) {
        co_return;
    }
    float t = 0.0f;
    const eng::Vec4 c = image->color;
    image->setEnabled(true);
    image->color = {c.x, c.y, c.z, From};
    while (t < 1.0f) {
        if ((image = img.get()) == nullptr) {
            co_return;
        }
        image->color.w = From + (To - From) * t;
        // A duration of zero or less adds a full 1, so the loop ends after one pass. With a
        // duration of 2, frames of 0.5 seconds add 0.25 each and take four passes.
        t += Duration > 0.0f ? static_cast<float>(clock().gameDeltaSeconds()) / Duration : 1.0f;
        co_await eng::nextFrame();
    }
    if ((image = img.get()) == nullptr) {
        co_return;
    }
    // The loop ends without drawing the end value. Setting it exactly makes the comparison with
    // 1.0f below reliable.
    image->color.w = To;
    if (image->color.w == 1.0f) {
        if (eng::Object* l = loading.get()) {
            l->setActive(true);
        }
    }
    image->setEnabled(!DisableOnFinish);
}

void Spinner::onFrame() {
    const auto& touches = world().input().touches();
    if (touches.empty()) {
        return;
    }
    const eng::Touch& touchh = touches.front();
    if (touchh.phase == eng::TouchPhase::Moved || touchh.delta.x != 0.0f) {
        // The minus turns the model against the drag: a delta of 10 at speed 1 gives -10 degrees.
        const float degrees = -(touchh.delta.x * turnSpeed);
        const eng::Quat roty = glm::angleAxis(glm::radians(degrees), eng::kUp);
        object().setRotation(roty * object().rotation());
    }
}

void LoadingBar::onStart() {
    if (eng::Image* i = barImage.get()) {
        i->setFillAmount(0.0f);
    }
    startRoutine(kFill);
}

eng::Routine LoadingBar::fill() {
    for (std::int32_t i = 0; i <= 100; ++i) {
        if (eng::Image* img = barImage.get()) {
            img->setFillAmount(img->fillAmount() + 0.01f);
        }
        co_await eng::waitSeconds(0.08);
    }
}
