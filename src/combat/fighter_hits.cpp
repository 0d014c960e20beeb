/*
 * Takes blows on the fighter's behalf and turns each into a block, a recoil or a knockdown. Hit is
 * the way in: it drops blows that may not land, passes guarded ones to Defend, then counts the
 * rest with UpdateHitCounter and picks between a short recoil and KnockDownSequence. The counters,
 * times and state it works on live on PlayerCombat, and so do the delayed calls and routines,
 * which lets a new blow cancel what an earlier action left pending. KnockDownSequence runs over
 * many frames and ends by setting IDLE and a grace period.
 */
#include "combat/fighter_hits.hpp"

#include "brawler/camera_shake.hpp"
#include "brawler/health_system.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
#include "brawler/unit_movement.hpp"
#include "combat/fighter_combo.hpp"
#include "combat/fighter_controller.hpp"
#include "combat/fighter_grab.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
// The cap holds for each wait loop by itself, so the three loops of a knockdown can take thirty
// seconds together at worst.
constexpr int kLoopCap = 500; // physics steps: ten seconds, so that no wait can hang a knockdown
}

// Left pairs with a target at greater x and Right with one at smaller x, the same pairing
// KnockDownSequence uses to choose its direction. A null target or one at exactly the same x
// counts as not faced.
bool FighterHits::isFacingTarget(const eng::Object* g) const {
    PlayerCombat& pc = core();
    if (!g) {
        return false;
    }
    const float gx = g->position().x;
    const float x = object().position().x;
    return (gx > x && pc.currentDirection == DIRECTION::Left) ||
           (gx < x && pc.currentDirection == DIRECTION::Right);
}

void FighterHits::Hit(DamageObjectPtr d) {
    PlayerCombat& pc = core();
    if (!d) {
        return;
    }
    const double now = ownSeconds();
    // With a threshold of 0.5 and the last counted blow at 10.0, a blow at 10.4 is dropped and one
    // at 10.5 goes on. A dropped blow changes nothing, not even LastHitTime.
    if (now < pc.LastHitTime + static_cast<double>(pc.hitThreshold) || !pc.in(pc.HitableStates, pc.state()) ||
        pc.inGrace() || pc.untouchable()) {
        return;
    }
    // A kReady still pending from an earlier recoil or swing would otherwise come in the middle of
    // the reaction started below.
    pc.cancelInvokes();
    CameraShake::ShakeMainCamera(world(), 0.1f);
    eng::Object* inflictor = d->inflictor.get();
    // A blocked blow returns before the counter and LastHitTime are touched, so it costs no health
    // here, adds nothing to the knockdown series and starts no new threshold.
    if (pc.state() == UNITSTATE::DEFEND && !d->DefenceOverride &&
        (isFacingTarget(inflictor) || pc.blockAttacksFromBehind)) {
        Defend(d);
        return;
    }
    UnitAnimator* a = pc.animator.get();
    if (a) {
        a->SetAnimatorBool(std::string(anim::Defend), false);
    }
    // A blow taken lets go of a hold, ends the combo and loses the recoverable health.
    if (pc.grab_) {
        pc.grab_->release();
    }
    if (pc.combo_) {
        pc.combo_->blowTaken();
    }
    // Must come before LastHitTime takes the new time, because the gap since the previous blow
    // decides whether the series goes on.
    UpdateHitCounter();
    pc.LastHitTime = now;
    if (a) {
        a->ShowHitEffect();
    }
    if (HealthSystem* hs = object().get<HealthSystem>()) {
        hs->subtractHealth(d->damage);
        if (hs->CurrentHp == 0) {
            return; // no hit-stop: the death and the revive offer keep the street's time
        }
        landBlow(object(), *d);
    }
    const eng::Vec3 above = object().position() + eng::Vec3{0.0f, 1.0f, 0.0f};
    // With knockdownHitCount at 3, the first two blows of a series recoil and the third knocks
    // down. A blow in the air or one marked knockDown does so at once, while a fighter already in
    // KNOCKDOWN recoils instead of starting the fall again.
    if ((pc.hitKnockDownCount < pc.knockdownHitCount && pc.IsGrounded() && !d->knockDown) ||
        pc.state() == UNITSTATE::KNOCKDOWN) {
        if (a) {
            a->SetAnimatorTrigger(clips::hurt[world().random().range(1, 3) - 1]);
        }
        pc.stop();
        pc.setState(UNITSTATE::HIT);
        if (a) {
            a->AddForce(isFacingTarget(d->inflictor.get()) ? -1.5f : 1.5f);
        }
        pc.play(d->hitSFX, above);
        pc.play(pc.hitVoiceSFX, above);
        pc.invoke(PlayerCombat::kReady, pc.hitRecoveryTime);
    } else {
        // The fall uses up the series, so the next counted blow starts again at 1.
        pc.hitKnockDownCount = 0;
        if (a) {
            a->ShowHeavyHitEffect();
        }
        // Stopped under the same name first, so that two sequences never drive the velocity and
        // state at once.
        pc.stopRoutine(PlayerCombat::kKnockDownSequence);
        pc.startRoutine(std::string(PlayerCombat::kKnockDownSequence), KnockDownSequence(d->inflictor));
        pc.play(d->hitSFX, above);
        pc.play(pc.knockdownVoiceSFX, above);
    }
}

void FighterHits::Defend(const DamageObjectPtr& d) {
    PlayerCombat& pc = core();
    if (UnitAnimator* a = pc.animator.get()) {
        a->ShowDefendEffect();
    }
    pc.play(pc.defenceHitSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    // A missing record or attacker counts as not faced and gives the positive push.
    if (UnitAnimator* a = pc.animator.get()) {
        a->AddForce(isFacingTarget(d ? d->inflictor.get() : nullptr) ? -pc.hitKnockBackForce
                                                                     : pc.hitKnockBackForce);
    }
}

// With a reset time of 2 seconds, blows at 10.0, 11.5 and 14.0 count 1, 2 and 1 again, as the last
// gap is too long. The count stops at INT32_MAX rather than overflow.
void FighterHits::UpdateHitCounter() {
    PlayerCombat& pc = core();
    const double now = ownSeconds();
    if (now - pc.LastHitTime < static_cast<double>(pc.hitKnockDownResetTime)) {
        pc.hitKnockDownCount =
            pc.hitKnockDownCount < INT32_MAX ? pc.hitKnockDownCount + 1 : pc.hitKnockDownCount;
    } else {
        pc.hitKnockDownCount = 1;
    }
    pc.LastHitTime = now;
}

// The attacker comes as a reference held by value, since it can disappear during the first wait
// and is looked up after it.
eng::Routine FighterHits::KnockDownSequence(eng::ObjectRef inflictor) {
    PlayerCombat& pc = core();
    pc.setState(UNITSTATE::KNOCKDOWN);
    if (UnitAnimator* a = pc.animator.get()) {
        a->StopAllRoutines();
    }
    co_await eng::nextPhysicsStep();

    DIRECTION dir = DIRECTION::Right;
    if (eng::Object* from = inflictor.get()) {
        dir = from->position().x > object().position().x ? DIRECTION::Left : DIRECTION::Right;
    } else if (sign(pc.currentDirection) != 0.0f) {
        dir = pc.currentDirection; // an attacker gone: fall away from where the fighter faces
    }
    pc.currentDirection = dir;
    pc.TurnToDir(dir);
    if (auto* m = object().get<UnitMovement>()) {
        m->CancelJump();
        m->SetDirection(pc.currentDirection);
    }
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorTrigger(clips::KnockDown_Up);
    }
    // The launch velocity is set again each physics step until the ground check lets go.
    for (int i = 0; i < kLoopCap && pc.IsGrounded(); ++i) {
        pc.SetVelocity({-sign(dir) * pc.KnockbackForce, pc.KnockdownUpForce, 0.0f});
        co_await eng::nextPhysicsStep();
    }
    // Waits out the rise: the falling clip starts once the vertical speed turns negative, or at
    // once without a body.
    for (int i = 0; i < kLoopCap && pc.rb && pc.rb->velocity.y >= 0.0f; ++i) {
        co_await eng::nextPhysicsStep();
    }
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorTrigger(clips::KnockDown_Down);
    }
    for (int i = 0; i < kLoopCap && !pc.IsGrounded(); ++i) {
        co_await eng::nextPhysicsStep();
    }
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorTrigger(clips::KnockDown_End);
    }
    CameraShake::ShakeMainCamera(world(), 0.3f);
    if (UnitAnimator* a = pc.animator.get()) {
        a->ShowDustEffect();
    }
    pc.play(pc.dropSFX, object().position());

    // The slide runs t from 0 to 1 at twice the game time: half a second, 30 frames at 60 a second.
    // t is counted in ticks, so that thirty steps of 1/30 make exactly 1 and no 31st frame slips in.
    eng::Ticks t = 0;
    constexpr eng::Ticks whole = eng::kTicksPerSecond;
    // The landing speed is kept so that each frame scales the original value. Scaling the current
    // velocity would compound the slowdown: from 4, the halfway frame gives 2.
    const eng::Vec3 from = pc.rb ? pc.rb->velocity : eng::Vec3{0.0f};
    const float g = world().physics().gravity().y;
    const float h = static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep));
    while (t < whole) {
        const float c = static_cast<float>(static_cast<double>(std::clamp<eng::Ticks>(t, 0, whole)) /
                                           static_cast<double>(whole));
        const float vy = pc.rb ? pc.rb->velocity.y : 0.0f;
        // The vertical part builds on the current speed instead, adding a share of gravity that
        // fades along with the slide.
        pc.SetVelocity({from.x * (1.0f - c), vy + g * h * (1.0f - c), from.z * (1.0f - c)});
        t += clock().gameDelta() * 2;
        co_await eng::nextFrame();
    }
    // The last frame of the slide still has some speed, a thirtieth of it at 60 frames a second,
    // so the rest is cleared here.
    pc.SetVelocity(eng::Vec3{0.0f});
    co_await eng::waitSeconds(pc.KnockdownTimeout);
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorTrigger(clips::StandUp);
    }
    pc.setState(UNITSTATE::STANDUP);
    co_await eng::waitSeconds(pc.KnockdownStandUpTime);
    pc.setState(UNITSTATE::IDLE);
    // The maximum keeps a longer grace that is already running from being cut short.
    pc.graceUntil_ = std::max(pc.graceUntil_, ownSeconds() + static_cast<double>(pc.wakeUpGraceTime));
}
