#pragma once

#include "engine/draw_list.hpp"
#include "platform/desktop/gl_renderer.hpp"

#include <memory>

namespace desktop {

// The picture on screen, the list the next frame is built into, and whether that list changes
// the picture: the window and the page share it, so that a still screen (a menu, an ad waiting
// for its close, a paused street) draws nothing new on either, a phone's battery as much as a
// desktop's core. People on show moving on their own (the menu's fighter, breathing and swaying
// round) are drawn a few times a second: their motion is small and slow.
class ScreenPicture {
public:
    ScreenPicture();

    // The list to build the next frame into.
    eng::DrawList& build();
    // The list built last and not yet shown.
    const eng::DrawList& next() const { return *next_; }
    // The list whose picture is on screen.
    const eng::DrawList& shown() const { return *shown_; }
    // The list built last, drawn or not.
    const eng::DrawList& latest() const { return built_ ? *next_ : *shown_; }

    // What the built list changes of the picture on a w x h screen drawn at quality `q`, `now`
    // seconds into a steady clock: None too when only people on show move and their next
    // picture is not yet due.
    eng::PictureChange change(int w, int h, const GlRenderer::Quality& q, double now) const;
    // The built list's picture is on screen now (drawn at `now`): it becomes the one shown.
    void nowShown(int w, int h, const GlRenderer::Quality& q, double now);
    // The quality the picture on screen was drawn at.
    const GlRenderer::Quality& quality() const { return quality_; }
    // The picture must be drawn again whatever the list: lost by the window system, drawn at a
    // new quality, wanted for a screenshot.
    void invalidate() { stale_ = true; }
    // How many pictures a second people on show moving on their own get (6 unless told).
    void setShowcaseRate(double perSecond) { showcaseRate_ = perSecond > 0.0 ? perSecond : 6.0; }

private:
    std::unique_ptr<eng::DrawList> next_;
    std::unique_ptr<eng::DrawList> shown_;
    bool built_ = false;
    bool stale_ = true;
    int width_ = -1;
    int height_ = -1;
    GlRenderer::Quality quality_;
    double drawnAt_ = 0.0;
    double showcaseRate_ = 6.0;
};

} // namespace desktop
