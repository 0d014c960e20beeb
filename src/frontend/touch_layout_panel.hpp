#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace eng {
class Label;
}

// The settings' touch layout: the street's touch buttons shown over the window where the street
// puts them, to be dragged where the thumb wants them and sized. Dragging is the game's own
// (it knows the window); this panel opens and closes, and its buttons ask for the chosen button
// to grow or shrink, and for every button to go back to its own place.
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
    // What the buttons asked for since the last look: a size step in percent, a reset.
    int takeSizeStep();
    bool takeReset();

    const eng::MethodTable* methods() const override;

private:
    int sizeStep_ = 0;
    bool reset_ = false;
};
