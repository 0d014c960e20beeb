#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"

namespace eng {
class Image;
}

// Shows the fighter's health as the fill of an image, every frame.
class HealthBar final : public eng::Component {
public:
    eng::Ref<eng::Image> bar;

protected:
    void onFrame() override;

private:
    eng::KeptFind fighter_;
};
