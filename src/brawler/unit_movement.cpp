/*
 * Turns the player's input events into the unit's velocity and movement states. Direction events
 * are only stored, and a jump press acts at once; onFrame then settles any landing, picks a
 * velocity by state, trims it at the fight area's edge and hands it to the UnitControl. The state
 * itself lives in the object's UnitState, which other code can change, so it is read afresh each
 * frame. In states other than standing, walking, running and jumping, the velocity is left to
 * whoever set it.
 */
#include "brawler/unit_movement.hpp"

#include "brawler/fight_area.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cmath>

// The handlers capture this, so onDisable has to drop both subscriptions, or the events would go
// on calling a disabled or destroyed component.
void UnitMovement::onEnable() {
    auto& events = world().service<InputEvents>();
    directionSub_ = events.onDirection([this](eng::Vec2 in, bool dt) { onDirection(in, dt); });
    actionSub_ = events.onAction([this](const std::string& a, BUTTONSTATE s) { onAction(a, s); });
}

void UnitMovement::onDisable() {
    auto& events = world().service<InputEvents>();
    events.unsubscribe(directionSub_);
    events.unsubscribe(actionSub_);
}

// A unit without a UnitState reads as IDLE, and setState does nothing for it.
UNITSTATE UnitMovement::state() const {
    auto* us = object().get<UnitState>();
    return us ? us->currentState : UNITSTATE::IDLE;
}

void UnitMovement::setState(UNITSTATE s) {
    if (auto* us = object().get<UnitState>()) {
        us->SetState(s);
    }
}

bool UnitMovement::grounded() const {
    auto* body = object().get<eng::Body>();
    return body && body->grounded();
}

void UnitMovement::onDirection(eng::Vec2 input, bool doubleTap) {
    input_ = input;
    doubleTap_ = doubleTap;
}

void UnitMovement::onAction(const std::string& action, BUTTONSTATE s) {
    if (action != actions::Jump || s != BUTTONSTATE::PRESS || isDead_) {
        return;
    }
    const UNITSTATE st = state();
    if ((st == UNITSTATE::IDLE || st == UNITSTATE::WALK || st == UNITSTATE::RUN) && grounded()) {
        auto* body = object().get<eng::Body>();
        UnitControl* control = unitControlOf(object());
        // Checked before any state changes, so a unit that cannot be given a velocity does not end
        // up in JUMPING without leaving the ground.
        if (!body || !control) {
            return;
        }
        setState(UNITSTATE::JUMPING);
        jumpInProgress_ = true;
        airborne_ = true;
        airSince_ = ownSeconds();
        // Keeps x and z, so a jump from a run carries the run's speed into the air.
        const eng::Vec3 v = control->velocityTarget();
        control->SetVelocity({v.x, jumpSpeed(), v.z});
        if (auto* anim = anim_.of(object())) {
            anim->SetAnimatorTrigger(clips::Jump);
        }
    }
}

// Take-off speed that just reaches jumpHeight, from v * v = 2 * g * h: gravity of -20 and a height
// of 1.6 give the root of 64, which is 8. A negative height counts as 0, which keeps the root
// defined.
float UnitMovement::jumpSpeed() const {
    const float g = std::fabs(world().physics().gravity().y);
    return std::sqrt(2.0f * g * std::max(0.0f, jumpHeight));
}

void UnitMovement::CancelJump() {
    jumpInProgress_ = false;
    airborne_ = false;
}

void UnitMovement::Death() {
    isDead_ = true;
    // Both velocities are cleared: zeroing the body alone would let a velocity set earlier in the
    // frame move the dead unit at the next physics step.
    if (auto* body = object().get<eng::Body>()) {
        body->velocity = eng::Vec3{0.0f};
    }
    if (UnitControl* control = unitControlOf(object())) {
        control->SetVelocity(eng::Vec3{0.0f});
    }
}

void UnitMovement::Revive() {
    isDead_ = false;
}

void UnitMovement::onFrame() {
    auto* body = object().get<eng::Body>();
    UnitControl* control = unitControlOf(object());
    UnitAnimator* anim = anim_.of(object());
    const bool onGround = grounded();
    // Set ahead of the early returns, so the animator follows the ground for dead units too.
    if (anim) {
        anim->SetAnimatorBool(UnitAnimator::groundedParam(), onGround);
    }
    if (!body || !control) {
        return;
    }
    const double now = ownSeconds();
    // Runs before the death check, so a unit that died in a jump can still land, and returns the
    // new state so the rest of the frame acts on it.
    const UNITSTATE st = settleLanding(state(), now, onGround, anim, *control);

    if (isDead_) {
        return;
    }
    eng::Vec3 v = control->velocityTarget();
    if (st == UNITSTATE::IDLE || st == UNITSTATE::WALK || st == UNITSTATE::RUN) {
        walk(st, v, anim, *control);
    } else if (st == UNITSTATE::JUMPING) {
        // A little steering in the air, along the street and in depth (over a kerb).
        if (input_.x != 0.0f) {
            // An axis without input keeps its take-off speed: letting go of the stick in the air
            // does not stop the unit.
            v.x = -input_.x * walkSpeed;
        }
        if (input_.y != 0.0f) {
            v.z = -input_.y * depthSpeed;
        }
    } else {
        if (anim) {
            anim->SetAnimatorBool(std::string(anim::Walk), false);
        }
        return; // attacks, hits and knockdowns set their own velocities
    }

    keepInArea(v);
    control->SetVelocity(v);
}

// Landing after a jump or an attack in the air, and getting up from it; the state after.
UNITSTATE UnitMovement::settleLanding(UNITSTATE st, double now, bool onGround, UnitAnimator* anim,
                                      UnitControl& control) {
    // The body can still report ground contact just after take-off, so contact within the first
    // 0.1 seconds does not count as a landing.
    if ((st == UNITSTATE::JUMPING || st == UNITSTATE::JUMPKICK) && onGround && now - airSince_ > 0.1) {
        setState(UNITSTATE::LAND);
        jumpInProgress_ = false;
        airborne_ = false;
        landedAt_ = now;
        if (anim) {
            anim->SetAnimatorBool(std::string(anim::JumpKickActive), false);
        }
        // Stops the slide once; during LAND onFrame sets no velocity, so the unit stands until it
        // has recovered.
        control.SetVelocity({0.0f, control.velocityTarget().y, 0.0f});
        st = UNITSTATE::LAND;
    }
    if (st == UNITSTATE::LAND && now - landedAt_ >= landRecoveryTime) {
        setState(UNITSTATE::IDLE);
        st = UNITSTATE::IDLE;
    }
    return st;
}

// Walking and running on the ground, or standing, by the input.
void UnitMovement::walk(UNITSTATE st, eng::Vec3& v, UnitAnimator* anim, UnitControl& control) {
    const bool moving = input_ != eng::Vec2{0.0f};
    // Running needs a direction as well: holding the run key while standing leaves the unit IDLE.
    const bool running = moving && (doubleTap_ || world().service<InputEvents>().runKeyDown);
    if (moving) {
        const float speed = running ? runSpeed : walkSpeed;
        // Screen right is world -X; up on the screen is away from the camera, world -Z.
        v.x = -input_.x * speed;
        v.z = -input_.y * depthSpeed;
        setState(running ? UNITSTATE::RUN : UNITSTATE::WALK);
        // Moving purely in depth keeps the last facing, since up and down have no left or right to
        // turn to.
        if (input_.x != 0.0f) {
            currentDirection_ = input_.x > 0.0f ? DIRECTION::Right : DIRECTION::Left;
            control.TurnToDir(currentDirection_);
        }
    } else {
        v.x = 0.0f;
        v.z = 0.0f;
        if (st != UNITSTATE::IDLE) {
            setState(UNITSTATE::IDLE);
        }
    }
    if (anim) {
        anim->SetAnimatorBool(UnitAnimator::runParam(), moving && running);
        anim->SetAnimatorBool(UnitAnimator::walkParam(), moving && !running);
    }
}

// Stay inside the area of the wave being fought.
void UnitMovement::keepInArea(eng::Vec3& v) const {
    // Only the part of the velocity that leads outwards is removed, so a unit at or past the edge
    // can still walk back. With min.x 10 and a margin of 0.5, a unit at 10.4 loses an x speed of
    // -3 but keeps +3. The axes are tested apart, which lets it slide along an edge. Without
    // bounds nothing is limited.
    if (auto area = world().service<FightArea>().bounds()) {
        const eng::Vec3 p = object().position();
        const float m = areaMargin;
        if ((p.x <= area->min.x + m && v.x < 0.0f) || (p.x >= area->max.x - m && v.x > 0.0f)) {
            v.x = 0.0f;
        }
        if ((p.z <= area->min.z + m && v.z < 0.0f) || (p.z >= area->max.z - m && v.z > 0.0f)) {
            v.z = 0.0f;
        }
    }
}

const eng::MethodTable* UnitMovement::methods() const {
    static const eng::MethodTable t = eng::Methods<UnitMovement>()
                                          .handle(messages::Death, &UnitMovement::Death)
                                          .handle(messages::Revive, &UnitMovement::Revive)
                                          .build();
    return &t;
}
