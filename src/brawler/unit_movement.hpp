#pragma once

#include "brawler/unit_animator.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "state/records.hpp"

#include <cstdint>

class UnitControl;

// The fighter's walking, running, jumping and landing, from the input dispatcher's events.
// Velocities go through the unit's controller; only the free states are driven here.
class UnitMovement final : public eng::Component {
public:
    float walkSpeed = 3.0f;
    float runSpeed = 6.0f;
    float depthSpeed = 2.0f; // along Z, in and out of the screen
    // The top of a jump above the ground, in metres; the launch speed follows from gravity, and so
    // does the time in the air (about 1.1 s at the default).
    float jumpHeight = 1.5f;
    float landRecoveryTime = 0.1f;
    float areaMargin = 0.5f;

    void CancelJump();
    // The upward speed that reaches jumpHeight under the world's gravity.
    float jumpSpeed() const;
    void SetDirection(DIRECTION dir) { currentDirection_ = dir; }
    DIRECTION direction() const { return currentDirection_; }
    bool isDead() const { return isDead_; }

    void Death();
    void Revive();
    const eng::MethodTable* methods() const override;

protected:
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    void onDirection(eng::Vec2 input, bool doubleTap);
    void onAction(const std::string& action, BUTTONSTATE state);
    bool grounded() const;
    UNITSTATE state() const;
    void setState(UNITSTATE s);
    // The steps of a frame.
    UNITSTATE settleLanding(UNITSTATE st, double now, bool onGround, UnitAnimator* anim,
                            UnitControl& control);
    void walk(UNITSTATE st, eng::Vec3& v, UnitAnimator* anim, UnitControl& control);
    void keepInArea(eng::Vec3& v) const;

    std::uint64_t directionSub_ = 0;
    std::uint64_t actionSub_ = 0;
    eng::Vec2 input_{0.0f};
    bool doubleTap_ = false;
    bool isDead_ = false;
    bool jumpInProgress_ = false;
    bool airborne_ = false;
    double airSince_ = 0.0;
    double landedAt_ = 0.0;
    DIRECTION currentDirection_ = DIRECTION::Right;
    KeptAnimator anim_;
};
