#pragma once

#include "engine/component.hpp"

namespace eng {
class World;
}

// A street never fights on while the player looks away: while the window is without the focus,
// the level pauses, panel and all, as its pause button does, the moment it may. The panel stays
// up when the focus comes back, for the player to resume.
class FocusPause final : public eng::Component {
public:
    // Whether the level on screen may be paused now (not over, no ad, its panel not yet up).
    static bool pausable(eng::World& world);

protected:
    void onFrame() override;
};
