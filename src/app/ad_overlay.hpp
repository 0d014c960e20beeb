#pragma once

#include "engine/keycode.hpp"
#include "engine/math.hpp"
#include "engine/ui.hpp"

namespace eng {
struct DrawList;
class World;
} // namespace eng

namespace app {

// The full-screen test ad as the player meets it off a phone: a dark page over everything, a
// countdown, then Close; a rewarded ad may be skipped (without its reward) while it counts down.
// It is drawn with the rest of the canvas and takes every touch and menu key while it shows.
class AdOverlay {
public:
    static constexpr double kCloseAfterSeconds = 5.0;

    // Adds the overlay (when an ad is showing) to the frame's canvas and remembers its buttons.
    void draw(const eng::World& world, eng::DrawList& out);
    bool showing(const eng::World& world) const;
    // A touch or a menu key while the ad shows: true when the overlay took it (it always does
    // while showing, so nothing reaches the screen behind).
    bool touch(eng::World& world, eng::Vec2 at);
    bool key(eng::World& world, eng::KeyCode key);
    // While a session is recorded the ad ends on its own rather than by a click.
    void setClosesItself(bool on) { closesItself_ = on; }
    // On a phone its buttons are at least `thumb` canvas units each way (0: as on a desktop).
    void fitThumb(float thumb);

    bool closable() const { return closeShown_; }
    bool skippable() const { return skipShown_; }
    const eng::Rect& closeRect() const { return close_; }
    const eng::Rect& skipRect() const { return skip_; }

private:
    void layout(const eng::World& world);

    eng::Rect close_{{eng::kCanvasWidth - 220, 30}, {eng::kCanvasWidth - 30, 100}};
    eng::Rect skip_{{eng::kCanvasWidth - 320, 30}, {eng::kCanvasWidth - 30, 100}};
    bool closeShown_ = false;
    bool skipShown_ = false;
    bool closesItself_ = false;
};

} // namespace app
