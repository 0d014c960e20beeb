#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace eng {
class Label;
}

// The level-complete screen's stars: what the level holds after the clear, and at which
// difficulty it was played.
class StarsLabel final : public eng::Component {
public:
    eng::Ref<eng::Label> label;

    // Says what the level holds now: the level calls it as it saves the clear.
    void refresh();

protected:
    void onFrame() override;
};
