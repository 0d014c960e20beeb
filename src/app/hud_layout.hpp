#pragma once

#include "app/built_place.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"
#include "state/keys.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TouchPlaces;

namespace eng {
class World;
class Object;
struct DrawList;
} // namespace eng

namespace app {

// Where a window of `width` x `height` pixels shows the canvas: the window's edges in canvas
// units (beyond the canvas on the sides of a wider window, above and below it on a narrower one)
// and how many window pixels one canvas unit takes.
struct ScreenFit {
    eng::Rect screen;
    float pixelsPerUnit = 1.0f;
    bool portrait = false;
};
ScreenFit screenFit(int width, int height);

// The camera's vertical field of view for the window: on one narrower than the canvas it opens up
// so that the street shows as far to either side as on the canvas (the canvas's own picture fills
// the band between the HUD and the touch controls), up to `most` degrees.
float fieldOfView(float canvasDegrees, const ScreenFit& fit, float most);

// On a portrait window the menus keep the landscape canvas, small between two empty bands: a
// large prompt in the band above it asks the player to turn the phone (the menu under it stays
// usable). Nothing on a landscape or square window.
inline constexpr const char* kTurnSidewaysPrompt = "Turn your phone sideways";
void addTurnSidewaysPrompt(const ScreenFit& fit, eng::DrawList& out);

// The least a touch target may be each way, in page pixels (CSS pixels in a browser).
inline constexpr float kLeastTarget = 44.0f;

// Lays the street's HUD and touch controls out for the window. On a landscape window they stay
// as built. On a narrower one they move to the window's edges, out of the street: the HUD into
// the band above the canvas, the touch controls into the band below. On a portrait window both
// also grow, so that they keep the size they have on a landscape screen of the same width, the
// HUD's row in two rows, the stick and buttons from their corners.
class HudLayout {
public:
    // Lays out the object named `root` (the street's HUD). One that shows the touch buttons
    // outside a street (the settings' touch layout) sizes them by the player's touch size itself,
    // as the street does when it starts.
    explicit HudLayout(std::string_view root = screens::HUD, bool ownTouchSize = false)
        : root_(root), ownTouchSize_(ownTouchSize) {}
    // Follows the window and the street's HUD: lays it out again when either changes.
    // On a phone (a page's pixels per unit as small as MenuLayout's rule says) its buttons grow to
    // a thumb's size too.
    void fit(eng::World& world, int width, int height, double pixelRatio = 1.0);
    // Then the buttons the player placed go where they were put.
    // How much the portrait layout grows the HUD and the touch controls.
    static constexpr float kPortraitGrowth = 2.0f;

private:
    using Placed = BuiltPlace;
    void capture(eng::Object& hud);
    void restore(float touchScale);
    void layOut(const ScreenFit& fit, float thumb);
    void growButtons(float thumb, const eng::Rect& screen);
    // The touch buttons the player placed (in the settings' editor), each kept at least `least`
    // units each way and whole inside the window.
    void placeByPlayer(const TouchPlaces& places, const ScreenFit& fit, float least);

    eng::ObjectRef hud_;
    // The HUD seen last frame, not yet laid out: its controls are fitted to the player's size
    // setting when the street starts, the frame after it is built.
    eng::ObjectRef pending_;
    std::vector<Placed> built_;
    int width_ = 0;
    int height_ = 0;
    double ratio_ = 1.0;
    std::uint32_t placesSeen_ = 0;
    std::string root_;
    bool ownTouchSize_ = false;
    int touchSizeSeen_ = 0;
    float touchScale_ = 1.0f; // the touch size this layout applies itself (1 in a street)
};

} // namespace app
