#pragma once

#include "engine/animator.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "state/clips.hpp"

#include <string>

// The unit's animation, on a child object of the unit: parameters, effects and pushes. Its clips'
// events reach it as the messages "AnimHit" and "AnimReady", which it hands to the unit as
// "CheckForHit" and "Ready".
class UnitAnimator final : public eng::Component {
public:
    float pushDuration = 0.3f;

    eng::Animator* animator() const;
    void SetAnimatorBool(const std::string& name, bool value);
    // By the parameter's number, for what is set every frame; the numbers of those parameters
    // (eng::Animator::parameterId, the same for the whole run).
    void SetAnimatorBool(int id, bool value);
    static int walkParam();
    static int runParam();
    static int defendParam();
    static int groundedParam();
    bool GetAnimatorBool(const std::string& name) const;
    void SetAnimatorTrigger(Clip clip);

    // Sparks where a blow lands ("effect:hit") and a short flash of the unit.
    void ShowHitEffect();
    // The blow that knocks down: bigger sparks ("effect:hit_heavy", scaled up), a longer flash and
    // a jolt of the camera.
    void ShowHeavyHitEffect();
    void ShowDefendEffect();
    void ShowDustEffect();

    // Hit feel for the renderer, in real seconds since launch, so that it plays out the same
    // whatever the game's time scale and never holds up game time: the unit is drawn flashing
    // while the real time is below flashUntil().
    double flashUntil() const { return flashUntil_; }
    bool flashing() const;
    float flashTime = 0.1f;
    float heavyFlashTime = 0.18f;
    // Moves the unit along its facing: a positive strength is forward; the unit travels about
    // `strength` units, fastest at first.
    void AddForce(float strength);
    void StopAllRoutines() { stopAllRoutines(); }
    // Whether a push is moving the unit: what holds a unit still every frame leaves it alone.
    bool pushing() const { return routineRunning(kAddForce); }

    void AnimHit();
    void AnimReady();
    const eng::MethodTable* methods() const override;

private:
    eng::Object& effect(const std::string& kind, float height);
    void flash(double seconds);
    double flashUntil_ = 0.0;
    eng::Routine push(float strength);
    static constexpr std::string_view kAddForce = "AddForce";
};

// A unit's animator as the unit's own components ask for it every frame: a unit has one, on its
// model, for its life; kept while it is on the unit itself or on an active child of it, and
// looked for again otherwise.
class KeptAnimator {
public:
    UnitAnimator* of(const eng::Object& unit);

private:
    eng::Ref<UnitAnimator> found_;
};
