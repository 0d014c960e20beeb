#pragma once

#include "engine/math.hpp"
#include "state/records.hpp"

// Seams through which the template's parts reach a unit's controller without knowing its class.

// Anything that takes blows.
class Damageable {
public:
    virtual ~Damageable() = default;
    virtual void Hit(DamageObjectPtr d) = 0;
};

// A unit's controller as movement, pushes and effects see it: where it faces and how its
// velocity is set (the fighter applies it at the next physics step).
class UnitControl {
public:
    virtual ~UnitControl() = default;
    virtual void SetVelocity(eng::Vec3 velocity) = 0;
    // The velocity the body will have after the next physics step's hand-over: the last one set
    // since the previous step, else the body's own. Whoever changes only a part of the velocity
    // starts from this, so that a velocity set earlier in the frame (a jump pressed during input
    // dispatch) is not replaced by the stale one of the body before any physics step applied it.
    virtual eng::Vec3 velocityTarget() const = 0;
    virtual DIRECTION facing() const = 0;
    virtual void TurnToDir(DIRECTION dir) = 0;
};

// Whoever hears that a blow of its own landed: it took health from what it struck. The struck
// unit tells its striker (the blow's inflictor); a combo counts on it.
class Striker {
public:
    virtual ~Striker() = default;
    virtual void BlowLanded(eng::Object& struck, const DamageObject& d) = 0;
};

// The controller of an object, when it has one.
UnitControl* unitControlOf(const eng::Object& object);
Damageable* damageableOf(const eng::Object& object);
Striker* strikerOf(const eng::Object& object);
// Tells the blow's inflictor, if it still exists and listens, that the blow landed on `struck`.
void tellStriker(eng::Object& struck, const DamageObject& d);

// The hit-stop of a landed blow, in physics steps: its own number, else by its weight. A few
// steps let the impact read without slowing the fight; a knockdown lands harder.
inline constexpr std::int32_t kHitStopPlain = 3;
inline constexpr std::int32_t kHitStopKnockDown = 5;
std::int32_t hitStopSteps(const DamageObject& d);
// A blow took health from `struck`: it and the striker stand still for the blow's hit-stop
// (the rest of the street runs on), and the striker hears of it.
void landBlow(eng::Object& struck, const DamageObject& d);

// Faces world +X for Left (1), world -X for Right (-1): the sign of the facing.
inline eng::Vec3 forwardOf(DIRECTION d) {
    return {sign(d), 0.0f, 0.0f};
}
