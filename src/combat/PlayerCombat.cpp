/*
 * Carries the fighter's combat: button presses become attacks, combos, pickups and weapon swings,
 * and incoming blows become blocks, recoils or knock-downs. The state in UnitState decides what is
 * accepted, through the lists filled in the constructor. An action sets a state and schedules
 * Ready, which plays a buffered combo step or returns to IDLE, so whatever interrupts an action
 * must cancel that pending call. Velocities are queued by SetVelocity and reach the body at the
 * next physics step. Longer sequences, such as the jump kick, the knock-down and the failure
 * screens, run as routines that look their objects up again after waiting.
 */
#include "combat/PlayerCombat.hpp"

#include "brawler/CameraShake.hpp"
#include "brawler/EnemyAI.hpp"
#include "brawler/EnemyManager.hpp"
#include "brawler/HealthSystem.hpp"
#include "brawler/InputManager.hpp"
#include "brawler/ScreenFader.hpp"
#include "brawler/ScreenManager.hpp"
#include "brawler/SoundPlayer.hpp"
#include "brawler/UnitAnimator.hpp"
#include "brawler/UnitMovement.hpp"
#include "engine/object.hpp"
#include "engine/random.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "level/EnemyWaveSystem.hpp"
#include "services/Analytics.hpp"
#include "services/events.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLoopCap = 500; // physics steps: ten seconds, so that no wait can hang a knockdown
}

PlayerCombat::PlayerCombat() {
    using S = UNITSTATE;
    // ATTACK, USEWEAPON and PICKUPITEM are absent, so no new press is taken until Ready has ended
    // them. PUNCH and KICK are present because a press during them can be buffered as the next
    // combo step.
    AttackStates = {S::IDLE, S::WALK, S::RUN, S::JUMPING, S::PUNCH, S::KICK, S::DEFEND};
    // A state missing here ignores blows altogether: KNOCKDOWN, STANDUP, ATTACK and USEWEAPON
    // among them. The two jump states are added in onStart when jumping gives no protection.
    HitableStates = {S::DEFEND, S::HIT,  S::IDLE, S::LAND,       S::PUNCH,      S::KICK,
                     S::THROW,  S::WALK, S::RUN,  S::GROUNDKICK, S::GROUNDPUNCH};
    DefendStates = {S::IDLE, S::DEFEND, S::WALK, S::RUN};
    MovementStates = {S::IDLE, S::WALK, S::RUN, S::JUMPING, S::JUMPKICK, S::LAND, S::DEFEND};
}

bool PlayerCombat::in(const std::vector<UNITSTATE>& set, UNITSTATE s) const {
    return std::find(set.begin(), set.end(), s) != set.end();
}

UNITSTATE PlayerCombat::state() const {
    UnitState* us = playerState.get();
    return us ? us->currentState : UNITSTATE::IDLE;
}

void PlayerCombat::setState(UNITSTATE s) {
    if (UnitState* us = playerState.get()) {
        us->SetState(s);
    }
}

void PlayerCombat::play(const std::string& sfx, eng::Vec3 at) const {
    SoundPlayer::PlaySFXAtPosition(world(), sfx, at);
}

// ---- set-up and steps ----

void PlayerCombat::onEnable() {
    // Guards against a second subscription, which would overwrite the stored ids and leave the
    // first pair impossible to remove.
    if (subscribed_) {
        return;
    }
    auto& events = world().service<InputEvents>();
    actionSub_ = events.onAction([this](const std::string& a, BUTTONSTATE s) { OnInputEvent(a, s); });
    directionSub_ = events.onDirection([this](eng::Vec2 v, bool d) { OnDirectionInputEvent(v, d); });
    subscribed_ = true;
}

void PlayerCombat::onDisable() {
    if (!subscribed_) {
        return;
    }
    auto& events = world().service<InputEvents>();
    events.unsubscribe(actionSub_);
    events.unsubscribe(directionSub_);
    subscribed_ = false;
}

void PlayerCombat::onStart() {
    animator = object().getInChildren<UnitAnimator>();
    playerState = object().get<UnitState>();
    rb = object().get<eng::Body>();
    EnemyLayer = eng::Physics::layer(layers::Enemy);
    DestroyableObjectLayer = eng::Physics::layer(layers::DestroyableObject);
    EnvironmentLayer = eng::Physics::layer(layers::Environment);
    HitLayerMask = eng::Physics::maskOf(EnemyLayer) | eng::Physics::maskOf(DestroyableObjectLayer);
    const std::string& name = object().name();
    // A missing part is logged and not fatal; the code below tests these handles before using
    // them.
    if (!animator) {
        log().error("No player animator found inside " + name);
    }
    if (!playerState) {
        log().error("No playerState component found on " + name);
    }
    if (!rb) {
        log().error("No rigidbody component found on " + name);
    }
    if (!invulnerableDuringJump) {
        HitableStates.push_back(UNITSTATE::JUMPING);
        HitableStates.push_back(UNITSTATE::JUMPKICK);
    }
}

void PlayerCombat::onFrame() {
    if (UnitAnimator* a = animator.get()) {
        // This cached flag decides which attack a press gives. Hit and the knock-down cast a ray
        // through IsGrounded instead, so the two can differ for a moment around take-off and
        // landing.
        isGrounded = a->GetAnimatorBool(std::string(anim::isGrounded));
    }
    // Called every frame, pressed or not, because releasing the key is what takes the fighter out
    // of DEFEND.
    Defend(world().service<InputEvents>().defendKeyDown);
    if (!healthSystem11) {
        healthSystem11 = object().get<HealthSystem>();
    }
}

void PlayerCombat::Defend(bool defend) {
    if (!in(DefendStates, state())) {
        return;
    }
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorBool(std::string(anim::Defend), defend);
    }
    if (defend) {
        // Repeated while the key is held, so the guard can turn round: DEFEND is among the states
        // in which direction input changes the facing.
        TurnToDir(currentDirection);
        // A blocked blow slides the guard back: holding still must not cancel that push.
        if (UnitAnimator* a = animator.get(); !a || !a->pushing()) {
            stop();
        }
        setState(UNITSTATE::DEFEND);
        if (UnitAnimator* a = animator.get()) {
            a->SetAnimatorBool(std::string(anim::Run), false);
        }
    } else if (state() == UNITSTATE::DEFEND) {
        setState(UNITSTATE::IDLE);
    }
}

void PlayerCombat::onPhysicsStep() {
    // Each queued velocity is applied once and then left to physics, so gravity and collisions act
    // on it afterwards. When several are queued between two steps, the last one wins.
    if (updateVelocity) {
        if (eng::Body* b = rb.get()) {
            b->velocity = fixedVelocity;
        }
        updateVelocity = false;
    }
}

void PlayerCombat::onAfterFrame() {
    if (UnitAnimator* a = animator.get()) {
        eng::Animator* engineAnimator = a->animator();
        eng::Object& child = a->object();
        const eng::Vec3 offset = child.localPosition();
        if (engineAnimator && engineAnimator->applyRootMotion && child.parent() &&
            offset != eng::Vec3{0.0f}) {
            // Root motion has moved the model's child object away from the fighter. The offset is
            // taken off the child and added to the fighter, so the body follows the animation and
            // the model does not drift away from it.
            child.setLocalPosition(eng::Vec3{0.0f});
            object().setPosition(object().position() + offset * -sign(currentDirection));
        }
    }
    HealthSystem* h = healthSystem11.get();
    if (!h) {
        h = object().get<HealthSystem>();
    }
    if (h && h->CurrentHp == 0) {
        // Repeated each frame while health is zero, so a slow-motion scale cannot outlast the
        // fighter.
        world().setTimeScale(1.0f);
    }
}

void PlayerCombat::SetVelocity(eng::Vec3 velocity) {
    fixedVelocity = velocity;
    updateVelocity = true;
}

eng::Vec3 PlayerCombat::velocityTarget() const {
    // A queued velocity counts as current. When a jump has just queued an upward speed,
    // UnitMovement reads it back in its own frame step; the body's old vertical speed would wipe
    // the jump out before it began.
    if (updateVelocity) {
        return fixedVelocity;
    }
    const eng::Body* b = rb.get();
    return b ? b->velocity : eng::Vec3{0.0f};
}

void PlayerCombat::TurnToDir(DIRECTION dir) {
    const float s = sign(dir);
    if (s == 0.0f) {
        return; // no facing: keep the rotation rather than build a degenerate one
    }
    object().setRotation(eng::lookRotation(eng::kForward * -s, eng::kUp));
}

bool PlayerCombat::IsGrounded() const {
    eng::Vec3 origin = object().position();
    float length = 0.1f;
    if (auto* capsule = object().get<eng::CapsuleCollider>()) {
        // From the capsule's centre the ray goes half the height plus 0.1: a capsule 2 high gives
        // 1.1, which reaches 0.1 below its foot. Without a capsule it starts at the object's own
        // position.
        origin = capsule->worldCenter();
        length = capsule->worldHeight() * 0.5f + 0.1f;
    }
    return world()
        .physics()
        .ray(origin, {0.0f, -1.0f, 0.0f}, length, eng::Physics::maskOf(EnvironmentLayer))
        .has_value();
}

void PlayerCombat::OnDirectionInputEvent(eng::Vec2 inputVector, bool /*doubleTapActive*/) {
    if (!in(MovementStates, state())) {
        return;
    }
    const float x = inputVector.x;
    // Zero keeps the last facing, so letting go of the stick does not turn the fighter; a value
    // that is not finite is ignored too.
    if (std::isfinite(x) && x != 0.0f) {
        currentDirection = x > 0.0f ? DIRECTION::Right : DIRECTION::Left;
    }
}

// The end of an action, reached by a timed call after an attack, a recoil, a pickup or a weapon
// swing. It either plays the buffered combo step or frees the fighter.
void PlayerCombat::Ready() {
    // When combos need a hit, a miss drops the buffered press and moves the last attack back to
    // time 0, so the next press is not timed from the blow that missed.
    if (comboContinueOnHit && !targetHit) {
        continuePunchCombo = false;
        continueKickCombo = false;
        lastAttackTime = 0.0;
    }
    auto next = [&](const std::vector<DamageObjectPtr>& combo, UNITSTATE st, const char* input) {
        // Cleared before the attack starts, so one press buys one step and a further step needs a
        // press during the new attack.
        continuePunchCombo = false;
        continueKickCombo = false;
        const auto last = static_cast<std::int32_t>(combo.size()) - 1;
        // In a combo of three the index goes 0, 1, 2 and back to 0; the -1 left by a reset also
        // leads to 0.
        attackNum = attackNum < last ? attackNum + 1 : 0;
        if (attackNum >= 0 && attackNum < static_cast<std::int32_t>(combo.size())) {
            const DamageObjectPtr& d = combo[static_cast<std::size_t>(attackNum)];
            if (d && !d->animTrigger.empty()) {
                doAttack(d, st, input);
            }
        }
    };
    if (continuePunchCombo) {
        next(PunchCombo, UNITSTATE::PUNCH, "Punch");
    } else if (continueKickCombo) {
        next(KickCombo, UNITSTATE::KICK, "Kick");
    } else {
        setState(UNITSTATE::IDLE);
    }
}

// ---- attacks and combos ----

void PlayerCombat::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    const UNITSTATE st = state();
    if (!in(AttackStates, st) || isDead) {
        return;
    }
    const bool press = buttonState == BUTTONSTATE::PRESS;
    const bool punch = action == actions::Punch;
    const bool kick = action == actions::Kick;
    const bool grounded = isGrounded;

    // The order of these tests is the priority of the moves. Running attacks come first, so a
    // punch at a run is a running punch even with a weapon in hand or an item in range.
    if (punch && press && st == UNITSTATE::RUN && grounded) {
        if (UnitAnimator* a = animator.get()) {
            a->SetAnimatorBool(std::string(anim::Run), false);
        }
        if (configured(RunningPunch)) {
            doAttack(RunningPunch, UNITSTATE::ATTACK, "Punch");
        }
        return;
    }
    if (kick && press && st == UNITSTATE::RUN && grounded) {
        if (UnitAnimator* a = animator.get()) {
            a->SetAnimatorBool(std::string(anim::Run), false);
        }
        if (configured(RunningKick)) {
            doAttack(RunningKick, UNITSTATE::ATTACK, "Kick");
        }
        return;
    }
    // Only an unarmed fighter picks things up; with a weapon in hand the same press swings it.
    if (punch && press && itemInRange && grounded && !currentWeapon) {
        interactWithItem();
        return;
    }
    if (punch && press && grounded && currentWeapon) {
        useCurrentWeapon();
        return;
    }
    // A punch already under way is left out, so that a press during a combo is buffered below even
    // when an enemy has just gone down.
    if (punch && press && st != UNITSTATE::PUNCH && grounded && NearbyEnemyDown()) {
        if (configured(GroundPunchData)) {
            doAttack(GroundPunchData, UNITSTATE::GROUNDPUNCH, "Punch");
        }
        return;
    }
    if (kick && press && st != UNITSTATE::KICK && grounded && NearbyEnemyDown()) {
        if (configured(GroundKickData)) {
            doAttack(GroundKickData, UNITSTATE::GROUNDKICK, "Kick");
        }
        return;
    }
    if (resetComboChainOnChangeCombo && action != lastAttackInput) {
        // One below the first entry, so that adding one starts the new chain at its first blow.
        attackNum = -1;
    }
    const double now = clock().gameSeconds();
    // Decides whether a press from a free state goes on with the chain. For an attack begun at
    // 10.0 with duration 0.5 and reset time 0.3, a press at 10.7 takes the next entry and one at
    // 10.9 starts again at 0. After the last entry it always starts again.
    auto continues = [&](const std::vector<DamageObjectPtr>& combo, bool buffered) {
        return lastAttack &&
               now < lastAttackTime + static_cast<double>(lastAttack->duration) +
                         static_cast<double>(lastAttack->comboResetTime) &&
               !buffered && attackNum < static_cast<std::int32_t>(combo.size()) - 1;
    };
    auto entry = [&](const std::vector<DamageObjectPtr>& combo) -> DamageObjectPtr {
        if (attackNum < 0 || attackNum >= static_cast<std::int32_t>(combo.size())) {
            return nullptr;
        }
        return combo[static_cast<std::size_t>(attackNum)];
    };
    if (punch && press && st != UNITSTATE::PUNCH && st != UNITSTATE::KICK && grounded) {
        attackNum = continues(PunchCombo, continuePunchCombo) ? attackNum + 1 : 0;
        const DamageObjectPtr d = entry(PunchCombo);
        if (configured(d)) {
            doAttack(d, UNITSTATE::PUNCH, "Punch");
        }
        return;
    }
    // The press is only remembered here; Ready plays it when the present blow ends. During the
    // last blow of the combo nothing is buffered, so the chain ends there.
    if (punch && press && st == UNITSTATE::PUNCH && !continuePunchCombo && grounded &&
        attackNum < static_cast<std::int32_t>(PunchCombo.size()) - 1) {
        continuePunchCombo = true;
        continueKickCombo = false;
        return;
    }
    // Either button gives the same kick in the air. JUMPKICK is not in AttackStates, so a jump
    // holds one kick at most.
    if ((punch || kick) && press && !grounded) {
        if (configured(JumpKickData)) {
            doAttack(JumpKickData, UNITSTATE::JUMPKICK, "Kick");
            startRoutine("JumpKickInProgress", JumpKickInProgress());
        }
        return;
    }
    if (kick && press && st != UNITSTATE::PUNCH && st != UNITSTATE::KICK && grounded) {
        attackNum = continues(KickCombo, continueKickCombo) ? attackNum + 1 : 0;
        // An entry that is missing does nothing; one without a trigger still runs its time.
        if (const DamageObjectPtr d = entry(KickCombo)) {
            doAttack(d, UNITSTATE::KICK, "Kick");
        }
        return;
    }
    if (kick && press && st == UNITSTATE::KICK && !continueKickCombo && grounded &&
        attackNum < static_cast<std::int32_t>(KickCombo.size()) - 1) {
        // At most one of the two flags is set, so the latest buffered press decides which combo
        // Ready continues.
        continueKickCombo = true;
        continuePunchCombo = false;
    }
}

// Shared start of the unarmed attacks: it fires the animation, sets the state, records the blow
// for CheckForHit and the combo timing, and schedules the end. The blow itself is dealt later, by
// CheckForHit or by the jump-kick routine.
void PlayerCombat::doAttack(const DamageObjectPtr& damageObject, UNITSTATE st,
                            const std::string& inputAction) {
    if (!damageObject) {
        return;
    }
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorTrigger(damageObject->animTrigger);
    }
    setState(st);
    lastAttack = damageObject;
    // Written into the shared damage object, because the one who is struck reads it to learn where
    // the blow came from.
    lastAttack->inflictor = object().ref();
    lastAttackTime = clock().gameSeconds();
    lastAttackInput = inputAction;
    // CheckForHit places its box by this saved facing, so a turn between the start of the swing
    // and its hit frame does not move the blow to the other side.
    lastAttackDirection = currentDirection;
    TurnToDir(currentDirection);
    // In the air the speed is kept, so a jump kick flies on along its arc.
    if (isGrounded) {
        stop();
    }
    if (damageObject->forwardForce > 0.0f) {
        if (UnitAnimator* a = animator.get()) {
            a->AddForce(damageObject->forwardForce);
        }
    }
    // A jump kick has no fixed length: UnitMovement ends it on landing. A timed Ready could put
    // the fighter in IDLE while still in the air.
    if (st != UNITSTATE::JUMPKICK) {
        invoke("Ready", damageObject->duration);
    }
}

// True when the nearest enemy in front, within GroundAttackDistance, lies on the ground. A
// standing enemy closer than the fallen one makes it false, so the press goes to the one on his
// feet.
bool PlayerCombat::NearbyEnemyDown() const {
    const float x = object().position().x;
    EnemyAI* nearest = nullptr;
    float best = 0.0f;
    for (EnemyAI* e : world().service<EnemyManager>().activeEnemies()) {
        const float ex = e->object().position().x;
        // Right on the screen is world -X: a fighter at x = 2 facing Right has an enemy at x = 1
        // in front of him.
        const bool faced = (ex > x && currentDirection == DIRECTION::Left) ||
                           (ex < x && currentDirection == DIRECTION::Right);
        if (!faced) {
            continue;
        }
        const float d = glm::distance(e->object().position(), object().position());
        if (d < GroundAttackDistance && (!nearest || d < best)) {
            nearest = e;
            best = d;
        }
    }
    return nearest && nearest->state() == UNITSTATE::KNOCKDOWNGROUNDED;
}

void PlayerCombat::hitBox(const DamageObject& d, DIRECTION f, eng::Vec3& center, eng::Vec3& half) const {
    center = object().position() + eng::Vec3{0.0f, d.collHeight, 0.0f} +
             eng::Vec3{d.collDistance * sign(f), 0.0f, 0.0f};
    // The settings are full sizes and the overlap query takes halves: a size of 1 with a depth
    // range of 2 gives 0.5, 0.5 and 1.
    half = eng::Vec3{d.CollSize, d.CollSize, hitZRange} * 0.5f;
}

// Tests the hit box every frame for as long as the state stays JUMPKICK, so landing or being
// struck ends it without a separate stop.
eng::Routine PlayerCombat::JumpKickInProgress() {
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorBool(std::string(anim::JumpKickActive), true);
    }
    std::vector<eng::ObjectRef> struck;
    co_await eng::waitSeconds(0.1);
    while (state() == UNITSTATE::JUMPKICK) {
        if (lastAttack) {
            eng::Vec3 c;
            eng::Vec3 h;
            // Uses the present facing, not the saved one, because JUMPKICK allows turning in the
            // air and the box should follow.
            hitBox(*lastAttack, currentDirection, c, h);
            // Holds a share of the attack, so it stays alive through the loop even if a blow leads
            // to lastAttack being replaced.
            const DamageObjectPtr attack = lastAttack;
            for (eng::Collider* col : world().physics().overlapBox(c, h, HitLayerMask)) {
                eng::Object& o = col->object();
                // The kick overlaps its target for many frames, and a target may have several
                // colliders; the list lets each object be struck once per kick.
                if (std::find(struck.begin(), struck.end(), o.ref()) != struck.end()) {
                    continue;
                }
                struck.push_back(o.ref());
                if (Damageable* dmg = damageableOf(o)) {
                    dmg->Hit(attack);
                    CameraShake::ShakeMainCamera(world(), 0.1f);
                }
            }
        }
        co_await eng::nextFrame();
    }
}

// ---- blows ----

bool PlayerCombat::isFacingTarget(const eng::Object* g) const {
    if (!g) {
        return false;
    }
    // An equal x counts as not facing, whichever way the fighter looks.
    const float gx = g->position().x;
    const float x = object().position().x;
    return (gx > x && currentDirection == DIRECTION::Left) ||
           (gx < x && currentDirection == DIRECTION::Right);
}

void PlayerCombat::CheckForHit() {
    if (!lastAttack) {
        return; // a hit frame before any attack has started
    }
    const DamageObjectPtr attack = lastAttack;
    eng::Vec3 c;
    eng::Vec3 h;
    hitBox(*attack, lastAttackDirection, c, h);
    const std::vector<eng::Collider*> found = world().physics().overlapBox(c, h, HitLayerMask);
    std::vector<eng::ObjectRef> objects;
    objects.reserve(found.size());
    for (eng::Collider* col : found) {
        objects.push_back(col->object().ref());
    }
    // A blow may destroy what it strikes: go by handles, not pointers.
    for (const eng::ObjectRef& r : objects) {
        if (eng::Object* o = r.get()) {
            if (Damageable* d = damageableOf(*o)) {
                d->Hit(attack);
                targetHit = true;
            }
        }
    }
    if (found.empty()) {
        targetHit = false;
    }
    // Only a weapon swing wears the weapon; a bare-handed blow leaves it as it is.
    if (lastAttackInput == "WeaponAttack" && targetHit) {
        weaponStruck();
    }
}

// Takes a blow in a fixed order: filters, block, health, then recoil or knock-down. Each stage may
// end it, so a blocked blow costs no health and does not count towards a knock-down.
void PlayerCombat::Hit(DamageObjectPtr d) {
    if (!d) {
        return;
    }
    const double now = clock().gameSeconds();
    // With a threshold of 0.2, a blow at 4.1 after one at 4.0 is ignored. Blocked blows do not
    // move LastHitTime, so they open no such pause.
    if (now < LastHitTime + static_cast<double>(hitThreshold) || !in(HitableStates, state()) || inGrace()) {
        return;
    }
    // The interrupted action's Ready is still pending; left alone it would end the recoil early or
    // set IDLE during a knock-down. A pickup waiting to happen is dropped with it.
    cancelInvokes();
    CameraShake::ShakeMainCamera(world(), 0.1f);
    eng::Object* inflictor = d->inflictor.get();
    // A block works against blows from the front, or from behind too when that is allowed, and an
    // attack with DefenceOverride goes through it.
    if (state() == UNITSTATE::DEFEND && !d->DefenceOverride &&
        (isFacingTarget(inflictor) || blockAttacksFromBehind)) {
        Defend(d);
        return;
    }
    UnitAnimator* a = animator.get();
    if (a) {
        a->SetAnimatorBool(std::string(anim::Defend), false);
    }
    // Must come before the next line: the counter measures the gap since the previous blow, and
    // that gap would always be zero if LastHitTime were already now.
    UpdateHitCounter();
    LastHitTime = now;
    if (a) {
        a->ShowHitEffect();
    }
    if (HealthSystem* hs = object().get<HealthSystem>()) {
        hs->SubstractHealth(d->damage);
        // The last blow starts neither recoil nor knock-down, so no Ready is scheduled to set a
        // fighter without health back to IDLE.
        if (hs->CurrentHp == 0) {
            return;
        }
    }
    const eng::Vec3 above = object().position() + eng::Vec3{0.0f, 1.0f, 0.0f};
    // With a count of 3, the first two blows of a series only stagger and the third knocks down. A
    // blow taken in the air, or one marked knockDown, does so at once.
    if ((hitKnockDownCount < knockdownHitCount && IsGrounded() && !d->knockDown) ||
        state() == UNITSTATE::KNOCKDOWN) {
        if (a) {
            a->SetAnimatorTrigger("Hit" + std::to_string(world().random().range(1, 3)));
        }
        stop();
        setState(UNITSTATE::HIT);
        if (a) {
            // A negative force pushes backwards, away from an attacker in front; one from behind
            // pushes the fighter forwards.
            a->AddForce(isFacingTarget(d->inflictor.get()) ? -1.5f : 1.5f);
        }
        play(d->hitSFX, above);
        play(hitVoiceSFX, above);
        invoke("Ready", hitRecoveryTime);
    } else {
        // The series is spent, so the next one counts from 1 again.
        hitKnockDownCount = 0;
        if (a) {
            a->ShowHeavyHitEffect();
        }
        // Two sequences at once would fight over velocity and state.
        stopRoutine("KnockDownSequence");
        startRoutine("KnockDownSequence", KnockDownSequence(d->inflictor));
        play(d->hitSFX, above);
        play(knockdownVoiceSFX, above);
    }
}

void PlayerCombat::Defend(const DamageObjectPtr& d) {
    if (UnitAnimator* a = animator.get()) {
        a->ShowDefendEffect();
    }
    play(defenceHitSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    if (UnitAnimator* a = animator.get()) {
        // A missing attacker counts as not in front, so the push then goes forwards.
        a->AddForce(isFacingTarget(d ? d->inflictor.get() : nullptr) ? -hitKnockBackForce
                                                                     : hitKnockBackForce);
    }
}

void PlayerCombat::UpdateHitCounter() {
    const double now = clock().gameSeconds();
    // With a reset time of 2, blows at 1.0 and 2.5 belong to one series, while one at 5.0 starts a
    // new series at 1. The count stops at its largest value instead of overflowing.
    if (now - LastHitTime < static_cast<double>(hitKnockDownResetTime)) {
        hitKnockDownCount = hitKnockDownCount < INT32_MAX ? hitKnockDownCount + 1 : hitKnockDownCount;
    } else {
        hitKnockDownCount = 1;
    }
    LastHitTime = now;
}

// Plays the whole fall: launch, rise, drop, slide, lying still and getting up. The state is
// KNOCKDOWN until the stand-up begins, and blows are ignored until IDLE returns at the end.
eng::Routine PlayerCombat::KnockDownSequence(eng::ObjectRef inflictor) {
    setState(UNITSTATE::KNOCKDOWN);
    if (UnitAnimator* a = animator.get()) {
        // A push left over from an attack or a recoil would compete with the knock-back velocity
        // set below.
        a->StopAllRoutines();
    }
    co_await eng::nextPhysicsStep();

    DIRECTION dir = DIRECTION::Right;
    if (eng::Object* from = inflictor.get()) {
        // Turns the fighter towards the attacker, so that the fall goes backwards, away from him.
        // An attacker at a larger x is on the Left side, and an equal x gives Right.
        dir = from->position().x > object().position().x ? DIRECTION::Left : DIRECTION::Right;
    } else if (sign(currentDirection) != 0.0f) {
        dir = currentDirection; // an attacker gone: fall away from where the fighter faces
    }
    currentDirection = dir;
    TurnToDir(dir);
    if (auto* m = object().get<UnitMovement>()) {
        // UnitMovement keeps its own jump flags and facing; without this they would still describe
        // the moment before the blow.
        m->CancelJump();
        m->SetDirection(currentDirection);
    }
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorTrigger(std::string(anim::KnockDown_Up));
    }
    for (int i = 0; i < kLoopCap && IsGrounded(); ++i) {
        // Queued again at each step until the ray loses the ground, since one step may not lift
        // the body beyond its reach.
        SetVelocity({-sign(dir) * KnockbackForce, KnockdownUpForce, 0.0f});
        co_await eng::nextPhysicsStep();
    }
    // Waits for the top of the arc, where vertical speed turns negative, before the falling
    // animation. The body is tested on each pass because it may go during a wait.
    for (int i = 0; i < kLoopCap && rb && rb->velocity.y >= 0.0f; ++i) {
        co_await eng::nextPhysicsStep();
    }
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorTrigger(std::string(anim::KnockDown_Down));
    }
    for (int i = 0; i < kLoopCap && !IsGrounded(); ++i) {
        co_await eng::nextPhysicsStep();
    }
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorTrigger(std::string(anim::KnockDown_End));
    }
    CameraShake::ShakeMainCamera(world(), 0.3f);
    if (UnitAnimator* a = animator.get()) {
        a->ShowDustEffect();
    }
    play(dropSFX, object().position());

    // The slide runs t from 0 to 1 at twice the game time: half a second, 30 frames at 60 a second.
    // t is counted in ticks, so that thirty steps of 1/30 make exactly 1 and no 31st frame slips in.
    eng::Ticks t = 0;
    constexpr eng::Ticks whole = eng::kTicksPerSecond;
    const eng::Vec3 from = rb ? rb->velocity : eng::Vec3{0.0f};
    const float g = world().physics().gravity().y;
    const float h = static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep));
    while (t < whole) {
        const float c = static_cast<float>(static_cast<double>(std::clamp<eng::Ticks>(t, 0, whole)) /
                                           static_cast<double>(whole));
        const float vy = rb ? rb->velocity.y : 0.0f;
        // Sideways speed fades in a straight line: a start of 4 is 2 halfway through and 0 at the
        // end. The vertical part adds one physics step of gravity, faded likewise, so the body
        // keeps pressing down on uneven ground.
        SetVelocity({from.x * (1.0f - c), vy + g * h * (1.0f - c), from.z * (1.0f - c)});
        t += clock().gameDelta() * 2;
        co_await eng::nextFrame();
    }
    // The loop ends before setting a full stop itself, so the last remainder of the slide is
    // removed here.
    SetVelocity(eng::Vec3{0.0f});
    co_await eng::waitSeconds(KnockdownTimeout);
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorTrigger(std::string(anim::StandUp));
    }
    setState(UNITSTATE::STANDUP);
    co_await eng::waitSeconds(KnockdownStandUpTime);
    setState(UNITSTATE::IDLE);
}

// ---- weapons ----

void PlayerCombat::ItemInRange(eng::Object* item) {
    itemInRange = item;
}

void PlayerCombat::ItemOutOfRange(eng::Object* item) {
    // Only the remembered item clears the slot: walking from one item to another may report the
    // old one leaving after the new one has arrived.
    if (item && itemInRange.get() == item) {
        itemInRange.reset();
    }
}

void PlayerCombat::interactWithItem() {
    if (!itemInRange) {
        return;
    }
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorTrigger(std::string(anim::Pickup));
    }
    setState(UNITSTATE::PICKUPITEM);
    stop();
    // The item is taken at 0.2 s and the fighter is free at 0.3 s, so the pickup is over before
    // the next press can act. A blow in between cancels both.
    invoke("Ready", 0.3);
    invoke("pickupItem", 0.2);
}

void PlayerCombat::pickupItem() {
    // The item may have vanished during the delay; the handle is then empty and nothing is picked
    // up.
    if (eng::Object* item = itemInRange.get()) {
        world().send(item, "OnPickup", eng::MethodArg(&object()));
    }
}

void PlayerCombat::equipWeapon(const WeaponPtr& weapon) {
    // Passing null simply disarms the fighter.
    currentWeapon = weapon;
    if (!weapon) {
        return;
    }
    if (weapon->damageObject) {
        weapon->damageObject->inflictor = object().ref();
    }
    if (weapon->playerHandPrefab && weapon->playerHandPrefab->make) {
        eng::Object& inHand = weapon->playerHandPrefab->make(world());
        // Without a hand bone the model hangs on the fighter itself.
        inHand.setParent(weaponBone ? weaponBone.get() : &object());
        inHand.setLocalPosition(eng::Vec3{0.0f});
        // Kept so that destroyCurrentWeapon can find the model to remove.
        weapon->handInstance = inHand.ref();
    }
}

void PlayerCombat::useCurrentWeapon() {
    const WeaponPtr weapon = currentWeapon;
    if (!weapon) {
        return;
    }
    setState(UNITSTATE::USEWEAPON);
    TurnToDir(currentDirection);
    stop();
    const DamageObjectPtr attack = weapon->damageObject;
    lastAttackInput = "WeaponAttack";
    lastAttackTime = clock().gameSeconds();
    // A weapon without damage data still occupies the fighter for half a second, so that Ready
    // always follows the swing.
    const float duration = attack ? attack->duration : 0.5f;
    if (attack) {
        lastAttack = attack;
        lastAttack->inflictor = object().ref();
    }
    lastAttackDirection = currentDirection;
    if (attack && !attack->animTrigger.empty()) {
        if (UnitAnimator* a = animator.get()) {
            a->SetAnimatorTrigger(attack->animTrigger);
        }
    }
    if (!weapon->useSound.empty()) {
        SoundPlayer::PlaySFX(world(), weapon->useSound);
    }
    invoke("Ready", duration);
    // Wear by use counts here: with 3 uses the third swing reaches 0 and breaks the weapon. Wear
    // by hit counts in weaponStruck, so a swing that begins with 1 left is the last one, whether
    // it strikes or misses.
    if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONUSE) {
        weapon->useWeapon();
        if (weapon->timesToUse() == 0) {
            // The delay is the length of the swing, which keeps the weapon in the hand until the
            // movement is over.
            startRoutine("destroyCurrentWeapon", destroyCurrentWeapon(duration));
        }
    } else if (weapon->timesToUse() == 1) {
        startRoutine("destroyCurrentWeapon", destroyCurrentWeapon(duration));
    }
}

void PlayerCombat::weaponStruck() {
    const WeaponPtr weapon = currentWeapon;
    if (!weapon) {
        return;
    }
    if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONHIT) {
        weapon->useWeapon();
    }
    // One use is left, so the next strike is the breaking one and should sound like it.
    if (weapon->timesToUse() == 1 && weapon->damageObject) {
        weapon->damageObject->hitSFX = weapon->breakSound;
    }
}

eng::Routine PlayerCombat::destroyCurrentWeapon(float delay) {
    co_await eng::waitSeconds(delay);
    // Read after the wait, since the weapon may have been changed or dropped during the swing.
    const WeaponPtr weapon = currentWeapon;
    if (!weapon) {
        co_return;
    }
    // The kind that wears by hits is heard breaking through its hit sound, set in weaponStruck.
    if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONUSE) {
        SoundPlayer::PlaySFX(world(), weapon->breakSound);
    }
    if (eng::Object* inHand = weapon->handInstance.get()) {
        // Taken before the model is destroyed, to place the remains where it was.
        const eng::Vec3 where = inHand->position();
        world().destroy(inHand);
        if (weapon->weaponEndState && weapon->weaponEndState->make) {
            weapon->weaponEndState->make(world()).setPosition(where);
        }
    }
    currentWeapon.reset();
}

// ---- death and revive ----

void PlayerCombat::Death() {
    // A second message while already dead would start another failure routine and repeat the
    // voice.
    if (isDead) {
        return;
    }
    EnemyWaveSystem::levelcom = true;
    isDead = true;
    // Everything pending is stopped first; done later, this would also stop the levelfailed
    // routine started below.
    stopAllRoutines();
    if (UnitAnimator* a = animator.get()) {
        a->StopAllRoutines();
    }
    cancelInvokes();
    stop();
    play(deathVoiceSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorBool(std::string(anim::Death), true);
    }
    world().service<EnemyManager>().PlayerHasDied();
    startRoutine("levelfailed", levelfailed());
    log().info("deathison");
}

// Ends the level on time, not by a blow: isDead and the death animation are left alone, and the
// GameOver screen follows in place of the revive panel.
void PlayerCombat::Deathbytime() {
    if (UnitAnimator* a = animator.get()) {
        a->StopAllRoutines();
    }
    cancelInvokes();
    stop();
    world().service<EnemyManager>().PlayerHasDied();
    startRoutine("levelfailedbytime", levelfailedbytime());
    log().info("deathbytime");
}

void PlayerCombat::Revive() {
    isDead = false;
    UnitAnimator* a = animator.get();
    if (a) {
        a->SetAnimatorBool(std::string(anim::Death), false);
        a->SetAnimatorBool(std::string(anim::StandUp), true);
    }
    // The fatal blow may have landed mid-punch or mid-recoil, whose end-of-action step died with
    // it: the revived fighter starts afresh, free to move and act, with nothing of the old fight
    // pending (no buffered step, no series of blows, no push, no screen on its way).
    stopAllRoutines();
    cancelInvokes();
    if (a) {
        a->StopAllRoutines();
        a->SetAnimatorBool(std::string(anim::Defend), false);
        a->SetAnimatorBool(std::string(anim::Run), false);
        a->SetAnimatorBool(std::string(anim::JumpKickActive), false);
    }
    continuePunchCombo = false;
    continueKickCombo = false;
    // Below the first entry, so the next combo begins with its first blow.
    attackNum = -1;
    lastAttackTime = 0.0;
    hitKnockDownCount = 0;
    stop();
    setState(UNITSTATE::IDLE);
    // A short grace, so that a revive does not drop the player back into the same beating: no
    // blow lands, and the crowd keeps its distance once it fights again.
    graceUntil_ = clock().gameSeconds() + static_cast<double>(reviveGraceTime);
    world().service<EnemyManager>().startGrace(reviveGraceTime);
}

bool PlayerCombat::inGrace() const {
    // Either clock is enough, so a grace begun by the enemy manager alone protects the fighter
    // too.
    return clock().gameSeconds() < graceUntil_ || world().service<EnemyManager>().inGrace();
}

eng::Routine PlayerCombat::levelfailed() {
    return failRoutine(std::string(screens::revivepanel), false);
}
eng::Routine PlayerCombat::levelfailedbytime() {
    return failRoutine(std::string(screens::GameOver), true);
}

// Shows a failure screen 3.5 seconds after the call: 2 before the fade starts and 1.5 after it.
// The name is taken by value because the routine outlives its caller's temporary string.
eng::Routine PlayerCombat::failRoutine(std::string screen, bool byTime) {
    eng::Ref<ScreenManager> sm(world().findOfType<ScreenManager>());
    if (!sm) {
        log().error("no screen manager in this scene");
        co_return;
    }
    if (ScreenFader* f = sm->fader()) {
        f->object().setActive(true);
    }
    co_await eng::waitSeconds(2.0);
    // The manager may be destroyed during a wait, so its handle is tested after each one.
    if (!sm) {
        co_return;
    }
    if (ScreenFader* f = sm->fader()) {
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
    co_await eng::waitSeconds(1.5);
    if (!sm) {
        co_return;
    }
    sm->DisableAllScreens();
    sm->ShowMenu(screen);
    if (byTime) {
        // The time-out is logged here, by its cause, once; the flag is spent.
        const int level = world().sceneIndex();
        // Only levels 1 to 20 are logged, and only while the flag is 1; writing 0 afterwards keeps
        // the same time-out from being logged twice.
        if (level >= 1 && level <= 20 && store().read(keys::duetotime) == 1) {
            Analytics::log(world(), events::levelFailedTime(level));
            store().write(keys::duetotime, 0);
        }
    }
}

const eng::MethodTable* PlayerCombat::methods() const {
    // Built on the first call and shared by all fighters. Ready and pickupItem are scheduled by
    // these very names above, so a renamed entry has to change in both places.
    static const eng::MethodTable t =
        eng::Methods<PlayerCombat>()
            .on(std::string(messages::CheckForHit), &PlayerCombat::CheckForHit)
            .on(std::string(messages::Ready), &PlayerCombat::Ready)
            .on(std::string(messages::Death), &PlayerCombat::Death)
            .on(std::string(messages::Deathbytime), &PlayerCombat::Deathbytime)
            .on(std::string(messages::Revive), &PlayerCombat::Revive)
            .on(std::string(messages::ItemInRange), &PlayerCombat::ItemInRange)
            .on(std::string(messages::ItemOutOfRange), &PlayerCombat::ItemOutOfRange)
            .on("interactWithItem", &PlayerCombat::interactWithItem)
            .on("pickupItem", &PlayerCombat::pickupItem)
            .on("useCurrentWeapon", &PlayerCombat::useCurrentWeapon)
            .routine("levelfailed", &PlayerCombat::levelfailed)
            .routine("levelfailedbytime", &PlayerCombat::levelfailedbytime)
            .routine("JumpKickInProgress", &PlayerCombat::JumpKickInProgress)
            .build();
    return &t;
}
