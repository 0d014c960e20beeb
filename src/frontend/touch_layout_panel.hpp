#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "state/touch_places.hpp"

#include <string>

namespace eng {
class Label;
}

// The settings' touch layout: the street's touch buttons shown over the window where the street
// puts them, to be dragged where the thumb wants them and sized. Dragging is the game's own
// (it knows the window, and tells the panel the window's shape and the chosen button); this panel
// opens and closes, and its buttons grow or shrink the chosen button, or put every button of the
// shape back at its own place, at once.
class TouchLayoutPanel final : public eng::Component {
public:
    static constexpr int kSizeStep = 10; // percent a press

    eng::ObjectRef panel;
    // Says which button is chosen and its size.
    eng::Ref<eng::Label> chosenLabel;

    void opentouchlayout();
    void closetouchlayout();
    void touchlayoutbigger();
    void touchlayoutsmaller();
    void touchlayoutreset();

    bool isOpen() const;

    // Told by the game each frame: the layout being edited, the chosen button (empty for none)
    // and its middle as fractions of the window.
    TouchPlaces::Shape shape = TouchPlaces::Shape::Sideways;
    std::string chosen;
    eng::Vec2 chosenAt{0.5f};

    const eng::MethodTable* methods() const override;

private:
    void resize(int step);
};
