/*
 * Runs the player's fighter from frame to frame and passes attacks, blows, weapons, holds and
 * death on to role components on the same object. Input is offered to the hold first, then to the
 * moves, then to the attacks, and a dead fighter takes none. One shared UnitState decides what is
 * allowed: the state sets filled in the constructor gate the guard and the turning. A requested
 * velocity is handed to the body at the physics step and clamped to the fight area; the position
 * is checked again after the frame. Ready() closes an action, by the next buffered combo step or
 * by going back to IDLE.
 */
#include "combat/fighter_controller.hpp"

#include "brawler/enemy_roster.hpp"
#include "brawler/fight_area.hpp"
#include "brawler/health_system.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/sound_player.hpp"
#include "brawler/unit_animator.hpp"
#include "combat/fighter_attacks.hpp"
#include "combat/fighter_combo.hpp"
#include "combat/fighter_death.hpp"
#include "combat/fighter_grab.hpp"
#include "combat/fighter_hits.hpp"
#include "combat/fighter_moves.hpp"
#include "combat/fighter_weapons.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"
#include "state/level_round.hpp"

#include <algorithm>
#include <cmath>

PlayerCombat::PlayerCombat() {
    using S = UNITSTATE;
    AttackStates = {S::IDLE, S::WALK, S::RUN, S::JUMPING, S::PUNCH, S::KICK, S::DEFEND};
    HitableStates = {S::DEFEND, S::HIT, S::IDLE, S::LAND, S::PUNCH, S::KICK, S::THROW, S::WALK, S::RUN,
                     S::GROUNDKICK, S::GROUNDPUNCH,
                     // A hold can be broken by the others; a dodge is untouchable only at first.
                     S::GRAB, S::DODGE};
    // DEFEND has to be in its own set: Defend(false) returns early outside the set, and the guard
    // would never come down when the key is let go.
    DefendStates = {S::IDLE, S::DEFEND, S::WALK, S::RUN};
    // PUNCH, KICK and GRAB are left out, so OnDirectionInputEvent() cannot change the facing in
    // the middle of a blow or while an enemy is held.
    MovementStates = {S::IDLE, S::WALK, S::RUN, S::JUMPING, S::JUMPKICK, S::LAND, S::DEFEND};
}

bool PlayerCombat::in(const std::vector<UNITSTATE>& set, UNITSTATE s) const {
    return std::find(set.begin(), set.end(), s) != set.end();
}

// Without a UnitState the fighter reads as IDLE and setState() does nothing, so callers need no
// null check.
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
    // A second subscription would overwrite the ids of the first, which could then no longer be
    // removed.
    if (subscribed_) {
        return;
    }
    auto& events = world().service<InputEvents>();
    actionSub_ = events.onAction([this](const std::string& a, BUTTONSTATE s) { OnInputEvent(a, s); });
    directionSub_ = events.onDirection([this](eng::Vec2 v, bool d) { OnDirectionInputEvent(v, d); });
    subscribed_ = true;
}

// The callbacks capture this, so they must be gone before the component is. Clearing the flag lets
// a later onEnable() subscribe again.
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
    // A missing part is logged and the fighter carries on: the steps below test the animator, the
    // state and the body before using them.
    if (!animator) {
        log().error("No player animator found inside " + name);
    }
    if (!playerState) {
        log().error("No playerState component found on " + name);
    }
    if (!rb) {
        log().error("No rigidbody component found on " + name);
    }
    // Decided here and not in the constructor, where invulnerableDuringJump still has its default
    // value.
    if (!invulnerableDuringJump) {
        HitableStates.push_back(UNITSTATE::JUMPING);
        HitableStates.push_back(UNITSTATE::JUMPKICK);
    }
}

void PlayerCombat::onFrame() {
    if (UnitAnimator* a = animator.get()) {
        isGrounded = a->GetAnimatorBool(std::string(anim::isGrounded));
    }
    // The guard is polled: it is the false passed on a frame without the key that lowers it.
    Defend(world().service<InputEvents>().defendKeyDown);
    // Looked for again on each frame until it is found; onAfterFrame() does its own lookup while
    // this is still empty.
    if (!healthSystem) {
        healthSystem = object().get<HealthSystem>();
    }
}

void PlayerCombat::Defend(bool defend) {
    // In a state such as PUNCH, HIT or GRAB the key is ignored and the animator's Defend flag
    // keeps its last value.
    if (!in(DefendStates, state())) {
        return;
    }
    if (UnitAnimator* a = animator.get()) {
        a->SetAnimatorBool(std::string(anim::Defend), defend);
    }
    if (defend) {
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
        // Only a lowered guard goes to IDLE. With the key up, a fighter in WALK or RUN passes
        // through here with its state unchanged.
        setState(UNITSTATE::IDLE);
    }
}

void PlayerCombat::onPhysicsStep() {
    eng::Body* b = rb.get();
    // A request is handed over once. If the flag stayed set, the old request would overwrite the
    // body's velocity at each later step, a push included. Without a body the request is dropped.
    if (updateVelocity) {
        if (b) {
            b->velocity = fixedVelocity;
        }
        updateVelocity = false;
    }
    // Whatever set it (a walk, a blow's push, a knockdown's slide), the step may not carry the
    // fighter out of the fight and the camera's view, nor into a corner the crowd cannot come round.
    if (b) {
        // The place is corrected before the velocity, because keepInside() works out where the
        // step leads from this position.
        const eng::Vec3 p = keepPlaceInArea();
        b->velocity = world().service<FightArea>().keepInside(
            p, b->velocity, static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep)),
            FightArea::kFighterMargin);
    }
}

// The crowd's push-apart moves the fighter without a velocity: put back what it carried past the
// edge, after each step and before the frame is read. A longer move since the last look is a
// placement (a new street, a revive).
eng::Vec3 PlayerCombat::keepPlaceInArea() {
    eng::Vec3 p = object().position();
    // The first look has nothing to compare with and takes the position as it stands. After that a
    // move of 0.3 is held to the edge, while one of 5 counts as a placement and becomes the new
    // starting point.
    if (stepFrom_ && length(p - *stepFrom_) < 1.0f) {
        const eng::Vec3 kept =
            world().service<FightArea>().keepPlaceInside(*stepFrom_, p, FightArea::kFighterMargin);
        if (kept != p) {
            object().setPosition(kept);
            p = kept;
        }
    }
    // Stores the corrected place, so that the next move is measured from where the fighter was
    // really left.
    stepFrom_ = p;
    return p;
}

void PlayerCombat::onAfterFrame() {
    if (rb.get()) {
        keepPlaceInArea();
    }
    if (UnitAnimator* a = animator.get()) {
        eng::Animator* engineAnimator = a->animator();
        eng::Object& child = a->object();
        // Root motion shifts the animated child away from the fighter; this offset is the travel
        // still to be handed over.
        const eng::Vec3 offset = child.localPosition();
        if (engineAnimator && engineAnimator->applyRootMotion && child.parent() &&
            offset != eng::Vec3{0.0f}) {
            // The child goes back to its origin before the fighter takes over the travel. Left in
            // place, the same offset would be added again on the next frame.
            child.setLocalPosition(eng::Vec3{0.0f});
            // A clip's own travel keeps to the fight area too: a step of one second moves by it.
            const eng::Vec3 p = object().position();
            object().setPosition(p +
                                 world().service<FightArea>().keepInside(p, offset * -sign(currentDirection),
                                                                         1.0f, FightArea::kFighterMargin));
        }
    }
    HealthSystem* h = healthSystem.get();
    if (!h) {
        h = object().get<HealthSystem>();
    }
    // At zero health the time scale is put back to normal after every frame, so that no earlier
    // change of speed runs on into the death.
    if (h && h->CurrentHp == 0) {
        world().setTimeScale(1.0f);
    }
}

// Only notes the request. A second call before the physics step replaces the first; the two are
// not added.
void PlayerCombat::SetVelocity(eng::Vec3 velocity) {
    fixedVelocity = velocity;
    updateVelocity = true;
}

// A waiting request wins over the body's velocity, which is out of date until the next step: right
// after stop() this gives zero although the body is still moving.
eng::Vec3 PlayerCombat::velocityTarget() const {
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

// The ray starts at the capsule's centre and reaches 0.1 below its bottom: a capsule 2 high gives
// a ray of 1.1. Without a capsule it is 0.1 long from the object's position. Only the environment
// layer counts, so standing on an enemy is not being grounded.
bool PlayerCombat::IsGrounded() const {
    eng::Vec3 origin = object().position();
    float length = 0.1f;
    if (auto* capsule = object().get<eng::CapsuleCollider>()) {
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
    // Zero or a non-finite value keeps the old facing, so letting go of the stick or pushing
    // purely in depth does not turn the fighter.
    if (std::isfinite(x) && x != 0.0f) {
        currentDirection = x > 0.0f ? DIRECTION::Right : DIRECTION::Left;
    }
}

void PlayerCombat::Ready() {
    // With comboContinueOnHit, an attack that hit nothing breaks the chain: the buffered step is
    // dropped and the code below ends in IDLE.
    if (comboContinueOnHit && !targetHit) {
        continuePunchCombo = false;
        continueKickCombo = false;
        lastAttackTime = 0.0;
    }
    auto next = [&](const std::vector<DamageObjectPtr>& combo, UNITSTATE st, const char* input) {
        // Cleared before the attack starts, so that a buffered step is spent once and does not
        // repeat at the next Ready().
        continuePunchCombo = false;
        continueKickCombo = false;
        const auto last = static_cast<std::int32_t>(combo.size()) - 1;
        // Wraps round: with three entries attackNum runs -1, 0, 1, 2, 0. An empty combo gives last
        // = -1 and attackNum = 0, which the range check below turns away.
        attackNum = attackNum < last ? attackNum + 1 : 0;
        if (attackNum >= 0 && attackNum < static_cast<std::int32_t>(combo.size())) {
            const DamageObjectPtr& d = combo[static_cast<std::size_t>(attackNum)];
            if (d && !d->animTrigger.empty()) {
                doAttack(d, st, input);
            }
        }
    };
    // If both are buffered, the punch is taken and the kick is dropped, since next() clears both
    // flags.
    if (continuePunchCombo) {
        next(PunchCombo, UNITSTATE::PUNCH, "Punch");
    } else if (continueKickCombo) {
        next(KickCombo, UNITSTATE::KICK, "Kick");
    } else {
        setState(UNITSTATE::IDLE);
    }
}

// The box sits collDistance along X towards the side given and collHeight up. The sizes are full
// edges and are halved here: a hitZRange of 2 reaches 1 to either side in depth.
void PlayerCombat::hitBox(const DamageObject& d, DIRECTION f, eng::Vec3& center, eng::Vec3& half) const {
    center = object().position() + eng::Vec3{0.0f, d.collHeight, 0.0f} +
             eng::Vec3{d.collDistance * sign(f), 0.0f, 0.0f};
    half = eng::Vec3{d.CollSize, d.CollSize, hitZRange} * 0.5f;
}
// graceUntil_ starts at -1, so there is no grace at first. A revive at second 10 with a grace of 2
// sets it to 12, and at 12 it is over. The crowd's own grace counts too.
bool PlayerCombat::inGrace() const {
    return ownSeconds() < graceUntil_ || world().service<EnemyManager>().inGrace();
}

// ---- the roles, each a component of its own ----

template <class R>
R* PlayerCombat::role() {
    // A role already on the object is reused, so that there are never two of a kind made here.
    R* r = object().get<R>();
    if (!r) {
        r = &object().add<R>();
    }
    r->core_ = this;
    return r;
}

void FighterRole::onCreate() {
    // A role added on its own finds the controller or brings it along, so core_ is set before the
    // role does any work.
    if (!core_) {
        PlayerCombat* pc = object().get<PlayerCombat>();
        core_ = pc ? pc : &object().add<PlayerCombat>();
    }
}

// The role pointers are null until this has run. The forwards below that return a routine use them
// untested, so they may be called only afterwards.
void PlayerCombat::onCreate() {
    attacks_ = role<FighterAttacks>();
    hits_ = role<FighterHits>();
    weapons_ = role<FighterWeapons>();
    death_ = role<FighterDeath>();
    moves_ = role<FighterMoves>();
    combo_ = role<FighterCombo>();
    grab_ = role<FighterGrab>();
}

void PlayerCombat::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    // The order matters: while an enemy is held the grab claims the input, so a punch becomes a
    // knee and does not start a combo as well.
    if (isDead || (grab_ && grab_->OnInputEvent(action, buttonState)) ||
        (moves_ && moves_->OnInputEvent(action, buttonState))) {
        return;
    }
    if (attacks_) {
        attacks_->OnInputEvent(action, buttonState);
    }
}
void PlayerCombat::doAttack(const DamageObjectPtr& damageObject, UNITSTATE st,
                            const std::string& inputAction) {
    if (attacks_) {
        attacks_->doAttack(damageObject, st, inputAction);
    }
}
bool PlayerCombat::NearbyEnemyDown() const {
    return attacks_ && attacks_->NearbyEnemyDown();
}
eng::Routine PlayerCombat::JumpKickInProgress() {
    return attacks_->JumpKickInProgress();
}
void PlayerCombat::CheckForHit() {
    if (attacks_) {
        attacks_->CheckForHit();
    }
}
void PlayerCombat::Hit(DamageObjectPtr d) {
    if (hits_) {
        hits_->Hit(std::move(d));
    }
}
void PlayerCombat::Defend(const DamageObjectPtr& d) {
    if (hits_) {
        hits_->Defend(d);
    }
}
bool PlayerCombat::isFacingTarget(const eng::Object* g) const {
    return hits_ && hits_->isFacingTarget(g);
}
void PlayerCombat::UpdateHitCounter() {
    if (hits_) {
        hits_->UpdateHitCounter();
    }
}
eng::Routine PlayerCombat::KnockDownSequence(eng::ObjectRef inflictor) {
    return hits_->KnockDownSequence(std::move(inflictor));
}
void PlayerCombat::ItemInRange(eng::Object* item) {
    if (weapons_) {
        weapons_->ItemInRange(item);
    }
}
void PlayerCombat::ItemOutOfRange(eng::Object* item) {
    if (weapons_) {
        weapons_->ItemOutOfRange(item);
    }
}
void PlayerCombat::interactWithItem() {
    if (weapons_) {
        weapons_->interactWithItem();
    }
}
void PlayerCombat::pickupItem() {
    if (weapons_) {
        weapons_->pickupItem();
    }
}
void PlayerCombat::equipWeapon(const WeaponPtr& weapon) {
    if (weapons_) {
        weapons_->equipWeapon(weapon);
    }
}
void PlayerCombat::useCurrentWeapon() {
    if (weapons_) {
        weapons_->useCurrentWeapon();
    }
}
void PlayerCombat::weaponStruck() {
    if (weapons_) {
        weapons_->weaponStruck();
    }
}
eng::Routine PlayerCombat::destroyCurrentWeapon(float delay) {
    return weapons_->destroyCurrentWeapon(delay);
}
void PlayerCombat::Death() {
    if (death_) {
        death_->Death();
    }
}
void PlayerCombat::Deathbytime() {
    if (death_) {
        death_->Deathbytime();
    }
}
void PlayerCombat::Revive() {
    if (death_) {
        death_->Revive();
    }
}
// Runs as a routine of this component, so the stopAllRoutines() that Revive() calls here also ends
// a fail screen still on its way.
eng::Routine PlayerCombat::levelfailed() {
    return death_->levelfailed();
}
eng::Routine PlayerCombat::levelfailedbytime() {
    return death_->levelfailedbytime();
}

// The operations the roles schedule here by name; the messages go to the roles themselves.
const eng::MethodTable* PlayerCombat::methods() const {
    // Built at the first call and shared by all fighters.
    static const eng::MethodTable t = eng::Methods<PlayerCombat>()
                                          .on(kReady)
                                          .handle(messages::Ready, &PlayerCombat::Ready)
                                          .on("interactWithItem", &PlayerCombat::interactWithItem)
                                          .on(kPickupItem)
                                          .on("useCurrentWeapon", &PlayerCombat::useCurrentWeapon)
                                          .routine(kJumpKickInProgress)
                                          .routine(kLevelfailed)
                                          .routine(kLevelfailedbytime)
                                          .build();
    return &t;
}
