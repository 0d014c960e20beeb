/*
 * Decides whether a newly built draw list needs drawing by comparing it with the one on screen,
 * then swaps the two once drawn.
 */
#include "platform/desktop/screen_picture.hpp"

#include <utility>

namespace desktop {

ScreenPicture::ScreenPicture()
    : next_(std::make_unique<eng::DrawList>()), shown_(std::make_unique<eng::DrawList>()) {}

eng::DrawList& ScreenPicture::build() {
    built_ = true;
    return *next_;
}

eng::PictureChange ScreenPicture::change(int w, int h, const GlRenderer::Quality& q, double now) const {
    if (stale_ || w != width_ || h != height_ || q != quality_) {
        return eng::PictureChange::Other;
    }
    const eng::PictureChange c = eng::pictureChange(*next_, *shown_);
    // At 6 a second, motion 0.1 s after the last drawing is held back until about 0.167 s.
    if (c == eng::PictureChange::OnShowMotion && now - drawnAt_ < 1.0 / showcaseRate_) {
        return eng::PictureChange::None;
    }
    return c;
}

void ScreenPicture::nowShown(int w, int h, const GlRenderer::Quality& q, double now) {
    // Only pointers swap, so a reference from build() now names the shown list; call build() again
    // each frame.
    std::swap(next_, shown_);
    built_ = false;
    stale_ = false;
    width_ = w;
    height_ = h;
    quality_ = q;
    drawnAt_ = now;
}

} // namespace desktop
