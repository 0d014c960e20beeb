#pragma once

#include "app/hud_layout.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "state/touch_places.hpp"

#include <optional>

namespace eng {
class World;
class Object;
} // namespace eng

class TouchLayoutPanel;

namespace app {

// The settings' touch layout at work: lays its touch buttons out as the street would for the
// window (the player's places included), lets a finger or the mouse drag one (it is chosen then),
// and keeps where it was let go; the panel's buttons size the chosen one or put all back. What
// is dragged is the layout of the window's present shape (sideways or upright).
class TouchLayoutEditor {
public:
    void fit(eng::World& world, int width, int height, double pixelRatio);
    // A touch on the open panel's buttons to place is the editor's (true), not the menus'.
    bool touchBegan(eng::World& world, int id, eng::Vec2 at);
    bool touchMoved(eng::World& world, int id, eng::Vec2 at);
    bool touchEnded(eng::World& world, int id, eng::Vec2 at);

private:
    TouchLayoutPanel* openPanel(eng::World& world) const;
    // Keeps the button where it is now, at `size` percent.
    void keep(eng::World& world, eng::Object& box, int size);
    void showChosen(eng::World& world, TouchLayoutPanel& panel);
    // The panel's own words and buttons in a row across the window, clear of every
    // touch button's own place in either shape, each button a thumb's size on a phone.
    void layOutPanel(eng::World& world, double pixelRatio) const;

    HudLayout layout_{screens::touchlayoutpreview, true};
    ScreenFit fit_;
    TouchPlaces::Shape shape_ = TouchPlaces::Shape::Sideways;
    struct Grab {
        int finger = 0;
        eng::Vec2 offset{0.0f}; // from the finger to the button's middle
    };
    std::optional<Grab> grab_;
    eng::ObjectRef chosen_;
};

} // namespace app
