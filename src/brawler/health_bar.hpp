#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"

namespace eng {
class Image;
}

// Shows the fighter's health as the fill of an image, every frame, and what it may win back.
class HealthBar final : public eng::Component {
public:
    eng::Ref<eng::Image> bar;
    // Drawn under the bar: the health the special paid, which landed blows win back.
    eng::Ref<eng::Image> recoverable;

protected:
    void onFrame() override;

private:
    eng::KeptFind fighter_;
};
