#pragma once

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/routine.hpp"

#include <string>

// The unit's animation, on a child object of the unit: parameters, effects and pushes. Its clips'
// events reach it as the messages "AnimHit" and "AnimReady", which it hands to the unit as
// "CheckForHit" and "Ready".
class UnitAnimator final : public eng::Component {
public:
    float pushDuration = 0.3f;

    eng::Animator* animator() const;
    void SetAnimatorBool(const std::string& name, bool value);
    bool GetAnimatorBool(const std::string& name) const;
    void SetAnimatorTrigger(const std::string& name);

    void ShowHitEffect();
    void ShowDefendEffect();
    void ShowDustEffect();
    // Moves the unit along its facing: a positive strength is forward; the unit travels about
    // `strength` units, fastest at first.
    void AddForce(float strength);
    void StopAllRoutines() { stopAllRoutines(); }
    // Whether a push is moving the unit: what holds a unit still every frame leaves it alone.
    bool pushing() const { return routineRunning("AddForce"); }

    void AnimHit();
    void AnimReady();
    const eng::MethodTable* methods() const override;

private:
    void effect(const std::string& kind, float height);
    eng::Routine push(float strength);
};
