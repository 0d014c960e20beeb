#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "state/records.hpp"

// A thrown knife or bottle: flies straight along the street at the depth it was thrown from and
// strikes the first fighter it meets there, through the fighter's Hit, as a blow of its thrower
// (so a guard raised towards the thrower blocks it); a step into or out of the street's depth lets
// it pass. Gone when it strikes or after its flight.
class Projectile final : public eng::Component {
public:
    DamageObjectPtr blow;
    eng::Vec3 velocity{0.0f};
    float flight = 1.6f;    // seconds before it falls out of play
    float halfDepth = 0.3f; // half its reach in depth, beside the fighter's own width
    float halfSize = 0.35f;

protected:
    void onPhysicsStep() override;

private:
    float flown_ = 0.0f;
    bool spent_ = false;
};
