#pragma once

#include "combat/fighter_role.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "state/records.hpp"

#include <cstdint>
#include <string>

class EnemyReactions;

// Holding an enemy: walking into one that stands and does not strike takes hold of it; Punch
// knees it (the last knee of a hold lets it fall), Punch away from it throws it over the
// shoulder and Kick throws it forward. It breaks free after holdTime; a blow taken lets go.
class FighterGrab final : public FighterRole {
public:
    // A press while holding: whether it was taken here (every press is, while holding).
    bool OnInputEvent(const std::string& action, BUTTONSTATE buttonState);
    void release();
    eng::Object* held() const;

protected:
    void onFrame() override;

private:
    bool tryGrab();
    void knee();
    void throwHeld(bool overShoulder);
    eng::Vec3 holdSpot() const;

    eng::Ref<EnemyReactions> held_;
    std::int32_t knees_ = 0;
    double heldSince_ = 0.0;
    double nextKneeAt_ = 0.0;
    // A hold just ended is not taken again at once by walking on.
    double grabAgainAt_ = 0.0;
};
