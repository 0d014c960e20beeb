#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

namespace eng {
class Button;
}

// Keeps the button on its object unusable for the first 2 s each time the object is shown.
class DelayedButton : public eng::Component {
public:
    eng::Ref<eng::Button> ownButton;

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    // What the reveal does once the button is usable.
    virtual void revealed() {}

private:
    void setInteractable(bool on);
    eng::Routine reveal();
    static constexpr eng::RoutineOp<DelayedButton> kReveal{"reveal", &DelayedButton::reveal};
};

// The pause panel's button: usable after 2 s, and then the game freezes.
class ResumeButton final : public DelayedButton {
protected:
    void revealed() override;
};
