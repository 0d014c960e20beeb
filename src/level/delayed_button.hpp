#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

namespace eng {
class Button;
}

// Keeps the button on its object unusable for the first 2 s each time the object is shown.
class ownbuttonactivtive : public eng::Component {
public:
    eng::Ref<eng::Button> ownbut;

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    // What the reveal does once the button is usable.
    virtual void revealed() {}

private:
    void setInteractable(bool on);
    eng::Routine reveal();
    static constexpr eng::RoutineOp<ownbuttonactivtive> kReveal{"reveal", &ownbuttonactivtive::reveal};
};

// The pause panel's button: usable after 2 s, and then the game freezes.
class forjustpausebutton final : public ownbuttonactivtive {
protected:
    void revealed() override;
};
