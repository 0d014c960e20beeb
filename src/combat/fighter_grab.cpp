/*
 * Lets the fighter take hold of an enemy by walking into it, then knee it, throw it or lose it.
 * onFrame() drives the hold: it looks for someone to grab while walking, keeps the held enemy in
 * place, and ends the hold when either side leaves its state or the time is up. Input during a
 * hold is claimed here before the moves and attacks see it. A hold lasts only while held_ is set,
 * the fighter is in GRAB and the enemy in GRABBED, so code that ends one must clear held_ and
 * leave GRAB together.
 */
#include "combat/fighter_grab.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_reactions.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/unit_animator.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <cmath>

namespace {
// How far in front the held enemy is kept, and how near in depth one must be to be taken.
constexpr float kHoldDistance = 0.75f;
constexpr float kDepthReach = 0.45f;
constexpr double kKneeTime = 0.3;
// Seconds spent in THROW before Ready() ends it.
constexpr float kThrowTime = 0.45f;
// Without this wait a fighter still walking forward would seize the enemy again as soon as it
// broke free.
constexpr double kGrabAgainAfter = 0.8;
} // namespace

eng::Object* FighterGrab::held() const {
    EnemyReactions* r = held_.get();
    return r ? &r->object() : nullptr;
}

// Nearer than the default grabReach of 1: an enemy taken at 0.9 is drawn in to 0.75.
eng::Vec3 FighterGrab::holdSpot() const {
    return object().position() + forwardOf(core().currentDirection) * kHoldDistance;
}

void FighterGrab::onFrame() {
    PlayerCombat& pc = core();
    const UNITSTATE st = pc.state();
    if (UnitAnimator* a = pc.animator.get()) {
        // The id is looked up once. Writing the flag on each frame means that the last knee and
        // the throw need only clear held_.
        static const int holding = eng::Animator::parameterId(anim::Holding);
        a->SetAnimatorBool(holding, held_.get() != nullptr); // the clinch between the knees
    }
    if (held_) {
        EnemyReactions* r = held_.get();
        auto* enemy = r ? r->object().get<EnemyAI>() : nullptr;
        if (st != UNITSTATE::GRAB || !enemy || enemy->state() != UNITSTATE::GRABBED) {
            release(); // knocked out of the hold, dead, or the enemy gone
        } else if (ownSeconds() - heldSince_ >= static_cast<double>(pc.holdTime)) {
            release(); // it breaks free
            pc.setState(UNITSTATE::IDLE);
            if (UnitAnimator* a = pc.animator.get()) {
                a->AddForce(-1.0f);
            }
        } else {
            r->keepAt(holdSpot(), sign(pc.currentDirection) > 0.0f ? DIRECTION::Right : DIRECTION::Left);
        }
        return;
    }
    // Without this the fighter would be stuck, since GRAB allows neither turning nor guarding.
    if (st == UNITSTATE::GRAB) {
        pc.setState(UNITSTATE::IDLE); // a hold with nothing in it
        return;
    }
    if (st == UNITSTATE::WALK && pc.isGrounded && !pc.isDead) {
        tryGrab();
    }
}

bool FighterGrab::tryGrab() {
    PlayerCombat& pc = core();
    const float facing = sign(pc.currentDirection);
    // Needs the stick pushed the way the fighter faces: a push to the right gives -1, which must
    // equal the sign of the facing.
    const float input = world().service<InputEvents>().direction.x;
    // Walking into it: pushing towards the side faced (screen right is world -X).
    if (facing == 0.0f || input == 0.0f || (input > 0.0f ? -1.0f : 1.0f) != facing ||
        ownSeconds() < grabAgainAt_) {
        return false;
    }
    const eng::Vec3 me = object().position();
    EnemyAI* best = nullptr;
    float bestDx = 0.0f;
    for (EnemyAI* e : world().service<EnemyManager>().activeEnemies()) {
        const eng::Vec3 p = e->object().position();
        // Distance along the facing, negative behind: facing -1, at x = 5 with an enemy at 4.4,
        // gives 0.6.
        const float ahead = (p.x - me.x) * facing;
        if (ahead <= 0.0f || ahead > pc.grabReach || std::fabs(p.z - me.z) > kDepthReach ||
            !EnemyReactions::canHold(*e, object())) {
            continue;
        }
        // The nearest one wins; at equal distance the first in the list stays.
        if (!best || ahead < bestDx) {
            best = e;
            bestDx = ahead;
        }
    }
    if (!best) {
        return false;
    }
    EnemyReactions& r = EnemyReactions::of(*best);
    r.grab(object());
    held_ = &r;
    knees_ = 0;
    heldSince_ = ownSeconds();
    // The first knee may come at once.
    nextKneeAt_ = heldSince_;
    // A Ready() still pending from an earlier action would set IDLE, and onFrame() would then
    // break the hold.
    pc.cancelInvokes();
    pc.stop();
    pc.setState(UNITSTATE::GRAB);
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorBool(std::string(anim::Run), false);
        a->SetAnimatorBool(std::string(anim::Walk), false);
        a->SetAnimatorBool(std::string(anim::Holding), true);
        a->SetAnimatorTrigger(clips::Grab);
    }
    // Placed now, without waiting for the next onFrame(), and turned to face the fighter.
    r.keepAt(holdSpot(), facing > 0.0f ? DIRECTION::Right : DIRECTION::Left);
    return true;
}

void FighterGrab::release() {
    if (EnemyReactions* r = held_.get()) {
        r->breakFree();
        grabAgainAt_ = ownSeconds() + kGrabAgainAfter;
    }
    held_ = nullptr;
    // A fighter knocked out of the hold is already in another state, which must not be overwritten
    // with IDLE.
    if (core().state() == UNITSTATE::GRAB) {
        core().setState(UNITSTATE::IDLE);
    }
}

bool FighterGrab::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    PlayerCombat& pc = core();
    if (pc.state() != UNITSTATE::GRAB || !held_) {
        return false;
    }
    // Button releases and actions without a use here are claimed as well, so nothing else starts
    // during a hold.
    if (buttonState != BUTTONSTATE::PRESS) {
        return true;
    }
    if (action == actions::Kick) {
        throwHeld(false);
    } else if (action == actions::Punch) {
        const float input = world().service<InputEvents>().direction.x;
        const float facing = sign(pc.currentDirection);
        // The facing cannot follow the stick in GRAB, so a push backwards can be told apart here:
        // facing -1 with the stick to the left gives 1, and the punch becomes a throw over the
        // shoulder.
        const bool away = input != 0.0f && (input > 0.0f ? -1.0f : 1.0f) != facing;
        if (away) {
            throwHeld(true);
        } else {
            knee();
        }
    }
    return true;
}

void FighterGrab::knee() {
    PlayerCombat& pc = core();
    EnemyReactions* r = held_.get();
    const double now = ownSeconds();
    // A press that comes too early is dropped, not saved up. With three knees per hold, the
    // earliest times are 0, 0.3 and 0.6 seconds, and the third one ends the hold.
    if (!r || !pc.KneeData || now < nextKneeAt_) {
        return;
    }
    nextKneeAt_ = now + kKneeTime;
    knees_ += 1;
    const bool last = knees_ >= pc.kneesPerHold;
    pc.KneeData->inflictor = object().ref();
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorTrigger(pc.KneeData->animTrigger);
    }
    if (last) {
        held_ = nullptr; // the last knee lets it fall: no break-free on top
        pc.setState(UNITSTATE::IDLE);
    }
    r->knee(pc.KneeData, last);
}

void FighterGrab::throwHeld(bool overShoulder) {
    PlayerCombat& pc = core();
    EnemyReactions* r = held_.get();
    if (!r || !pc.ThrowData) {
        return;
    }
    // Cleared first, so that onFrame() does not call release() and break free an enemy already in
    // the air. Without ThrowData the hold simply goes on.
    held_ = nullptr;
    const float facing = sign(pc.currentDirection);
    pc.ThrowData->inflictor = object().ref();
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorTrigger(pc.ThrowData->animTrigger);
    }
    if (overShoulder) {
        // Over the shoulder: up over the fighter's head, to land behind it; the fighter turns to it.
        r->object().setPosition(object().position() + eng::Vec3{0.0f, 1.9f, 0.0f});
    }
    // Uses the facing from before the turn below, so the enemy flies to what was the fighter's
    // back.
    r->thrown(pc.ThrowData, overShoulder ? -facing : facing);
    pc.setState(UNITSTATE::THROW);
    pc.invoke(PlayerCombat::kReady, kThrowTime);
    if (overShoulder) {
        // This reverses the facing, because Right has the sign -1.
        pc.currentDirection = facing > 0.0f ? DIRECTION::Right : DIRECTION::Left;
        pc.TurnToDir(pc.currentDirection);
    }
}

// ---- the controller's operations of this role ----

eng::Object* PlayerCombat::held() const {
    return grab_ ? grab_->held() : nullptr;
}
