#pragma once

#include "app/built_place.hpp"
#include "app/hud_layout.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"

#include <vector>

namespace eng {
class World;
class Object;
} // namespace eng

namespace app {

// The menus' shapes: as built (a desktop's window), a phone held sideways, a phone held upright.
// A phone's screen is one that draws the canvas at under 0.7 of a page's pixel a unit.
enum class MenuShape { Desktop, Sideways, Upright };
MenuShape menuShape(const ScreenFit& fit, double pixelRatio);

// A thumb's target in page pixels: a little over the 44 that a finger needs, so that rounding
// never takes a button under it.
inline constexpr float kThumbCss = 48.0f;
// A thumb's target in canvas units on the window.
float thumbUnits(const ScreenFit& fit, double pixelRatio);

// Lays the menus and the street's panels out for the window. A desktop's window keeps them as
// built. On a phone every button grows to a thumb's size: held sideways the buttons grow where
// they are (what they would cover moves aside) and the dialogs flow their rows, in two or three
// columns where fewer would run past the screen; held upright every screen flows its rows down the
// tall window, the top half's from the top and the rest up from the bottom, its text grown to be
// read.
class MenuLayout {
public:
    // Follows the window and the scene's canvases: lays them out again when either changes.
    void fit(eng::World& world, int width, int height, double pixelRatio);
    // How much the upright layout grows the text.
    static constexpr float kUprightGrowth = 2.4f;

private:
    using Placed = BuiltPlace;
    void capture(eng::Object& o);
    void restore();

    std::vector<eng::ObjectRef> canvases_;
    std::vector<Placed> built_;
    int width_ = 0;
    int height_ = 0;
    double ratio_ = 0.0;
};

} // namespace app
