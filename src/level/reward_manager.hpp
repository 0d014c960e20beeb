/*
 * Declares two click handlers, listed by name in methods(), and a start step.
 */
#pragma once

#include "engine/component.hpp"

// The revive panel's two buttons.
class rewardemanager final : public eng::Component {
public:
    void yeswantreward();
    void nodntwantreawd();
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
};
