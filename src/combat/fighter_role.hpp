#pragma once

#include "engine/component.hpp"

class PlayerCombat;

// One role of the fighter's controller (attacks, blows, weapons, death) as a component of its own
// on the fighter's object. The configuration and working state stay on PlayerCombat, as do the
// routines and delayed calls the roles start, so that stopping or cancelling them there covers
// every role; messages by name reach the role that handles them.
class FighterRole : public eng::Component {
public:
    PlayerCombat& core() const { return *core_; }

protected:
    // A role never stands alone: one added without its PlayerCombat brings it along.
    void onCreate() override;

private:
    friend class PlayerCombat;
    // Set by the PlayerCombat that adds the role to its own object: both live as long as it.
    PlayerCombat* core_ = nullptr;
};
