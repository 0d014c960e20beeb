#include "brawler/enemy_ai.hpp"

#include "brawler/enemy_reactions.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/fight_area.hpp"
#include "brawler/health_system.hpp"
#include "brawler/slow_motion_effect.hpp"
#include "brawler/sound_player.hpp"
#include "brawler/unit_animator.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"
#include "state/level_round.hpp"

#include <algorithm>
#include <cmath>

UNITSTATE EnemyAI::state() const {
    // Asked for every enemy by every other many times a frame; a unit's state lives on its object
    // as long as the enemy does, so once found it is kept.
    if (!unitState_) {
        unitState_ = object().get<UnitState>();
    }
    return unitState_ ? unitState_->currentState : UNITSTATE::IDLE;
}

void EnemyAI::setState(UNITSTATE s) {
    if (auto* us = object().get<UnitState>()) {
        us->SetState(s);
    }
}

UnitAnimator* EnemyAI::anim() const {
    return anim_.of(object());
}

eng::Object* EnemyAI::target() const {
    return target_.byTag(world(), tags::Player);
}

void EnemyAI::onCreate() {
    behaviour_ = object().get<EnemyBehaviour>();
    if (auto* h = object().get<HealthSystem>()) {
        h->MaxHp = kind.health;
        h->CurrentHp = kind.health;
    }
}

void EnemyAI::onEnable() {
    EnemyManager& roster = world().service<EnemyManager>();
    roster.add(this);
    registered_ = true;
    aiEnabled_ = roster.aiEnabled();
    // Do not all strike on the first frame.
    nextAttackAt_ = ownSeconds() + 0.6 + world().random().range(0.0f, 1.0f);
}

// Destroying an object disables it first, so leaving the roster here covers both.
void EnemyAI::onDisable() {
    // Death has already left the roster and cleared the flag, so the later destruction does
    // nothing here.
    if (registered_) {
        world().service<EnemyManager>().remove(this);
        registered_ = false;
    }
}

void EnemyAI::setAIEnabled(bool on) {
    aiEnabled_ = on;
    if (!on && !dead()) {
        world().service<EnemyManager>().giveBackToken(this);
        // Only walking and guarding are cut short; a punch, hit or knockdown is left for its own
        // routine to end.
        if (state() == UNITSTATE::WALK || state() == UNITSTATE::DEFEND) {
            setState(UNITSTATE::IDLE);
        }
        if (auto* a = anim()) {
            a->SetAnimatorBool(UnitAnimator::walkParam(), false);
            a->SetAnimatorBool(UnitAnimator::defendParam(), false);
        }
        // The vertical speed is kept, so an enemy in the air goes on falling.
        SetVelocity({0.0f, velocityTarget().y, 0.0f});
    }
}

void EnemyAI::SetVelocity(eng::Vec3 v) {
    fixedVelocity_ = v;
    updateVelocity_ = true;
}

// A request not yet applied counts before the body's own velocity. Otherwise a caller that keeps
// the vertical part, as hold does, would wipe out a launch requested in the same step.
eng::Vec3 EnemyAI::velocityTarget() const {
    if (updateVelocity_) {
        return fixedVelocity_;
    }
    const auto* body = object().get<eng::Body>();
    return body ? body->velocity : eng::Vec3{0.0f};
}

void EnemyAI::onPhysicsStep() {
    auto* body = object().get<eng::Body>();
    if (updateVelocity_) {
        if (body) {
            body->velocity = fixedVelocity_;
        }
        // Each request is written once; afterwards the body moves under physics until the next
        // one.
        updateVelocity_ = false;
    }
    // Blows and knockdowns slide an enemy no further out of the fight than it stands.
    if (body) {
        body->velocity = world().service<FightArea>().keepInside(
            object().position(), body->velocity, static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep)));
    }
}

void EnemyAI::TurnToDir(DIRECTION dir) {
    currentDirection = dir;
    const auto facing = [](DIRECTION d) {
        return eng::lookRotation(eng::Vec3{0.0f, 0.0f, 1.0f} * -sign(d), eng::kUp);
    };
    // Every enemy turns every frame, nearly always to one of the two ways along the street: those
    // two rotations are worked out once.
    static const eng::Quat left = facing(DIRECTION::Left);
    static const eng::Quat right = facing(DIRECTION::Right);
    object().setRotation(dir == DIRECTION::Left ? left : dir == DIRECTION::Right ? right : facing(dir));
}

// Left is the facing towards world +X here and Right towards -X. An object at exactly the same x
// is not faced.
bool EnemyAI::facesObject(const eng::Object& o) const {
    const float ox = o.position().x;
    const float x = object().position().x;
    return (ox > x && currentDirection == DIRECTION::Left) ||
           (ox < x && currentDirection == DIRECTION::Right);
}

void EnemyAI::onFrame() {
    if (dead()) {
        return;
    }
    think();
}

void EnemyAI::hold(UnitAnimator* a) {
    // A push (a blocked blow, a recoil) moves the unit on its own: standing still must not end it.
    if (!a || !a->pushing()) {
        SetVelocity({0.0f, velocityTarget().y, 0.0f});
    }
}

void EnemyAI::giveUpToken() {
    world().service<EnemyManager>().giveBackToken(this);
    triedOtherSide_ = false;
    // Others take their turn before this one asks again.
    tokenAgainAt_ = ownSeconds() + 0.4 + 0.8 * (1.0 - static_cast<double>(kind.aggression));
}

void EnemyAI::endTurn() {
    giveUpToken();
    const double wait = kind.attackInterval * (1.5 - static_cast<double>(kind.aggression));
    nextAttackAt_ = ownSeconds() + wait * static_cast<double>(world().random().range(0.7f, 1.3f));
}

void EnemyAI::runAttack(eng::Routine r) {
    startRoutine(std::string(kAttack), std::move(r));
}

void EnemyAI::interrupt() {
    telegraph_ = Telegraph::None;
    if (behaviour_) {
        behaviour_->interrupted(*this);
    }
}

bool EnemyAI::grabbableBy(const eng::Object& by) const {
    const UNITSTATE st = state();
    if (dead() || st == UNITSTATE::KNOCKDOWN || st == UNITSTATE::KNOCKDOWNGROUNDED ||
        st == UNITSTATE::STANDUP) {
        return false;
    }
    return facesObject(by) ? kind.grabbableFromFront : kind.grabbableFromBehind;
}

void EnemyAI::strike(DamageObjectPtr a) {
    if (!a) {
        return;
    }
    startRoutine(std::string(kAttack), attackRoutine(std::move(a)));
}

DamageObjectPtr EnemyAI::swing(const DamageObjectPtr& a) {
    // The chance is rolled only by the kinds that have one, so the others' draws stay as they were.
    const bool chance =
        kind.guardBreakChance > 0.0f && world().random().range(0.0f, 1.0f) < kind.guardBreakChance;
    // With guardBreakAfter at 3, three blocked blows in a row make the fourth go through the
    // guard.
    if (a->DefenceOverride || (!chance && blockedInARow_ < guardBreakAfter)) {
        return a;
    }
    // The attack object is shared with the attacks list, so the override goes on a copy; set on
    // the original, it would make every later use unblockable.
    auto breaker = std::make_shared<DamageObject>(*a);
    breaker->DefenceOverride = true;
    return breaker;
}

eng::Routine EnemyAI::attackRoutine(DamageObjectPtr a) {
    a = swing(a);
    setState(UNITSTATE::PUNCH);
    a->inflictor = object().ref();
    // The wind-up, in a pose of its own for as long as a player needs to read it: a heavy blow (a
    // knockdown) holds it longer and glints; the blow that breaks a guard raises both fists.
    telegraph_ = a->DefenceOverride ? Telegraph::GuardBreak
                 : a->knockDown     ? Telegraph::Heavy
                                    : Telegraph::Light;
    const Clip pose = telegraph_ == Telegraph::GuardBreak ? clips::BreakWindUp
                      : telegraph_ == Telegraph::Heavy    ? clips::HeavyWindUp
                                                          : clips::WindUp;
    if (auto* an = anim()) {
        an->SetAnimatorBool(UnitAnimator::walkParam(), false);
        an->SetAnimatorTrigger(pose);
    }
    const double longer = telegraph_ == Telegraph::Light ? 0.0 : 0.2;
    co_await eng::waitSeconds(std::max(kShortestWindUp, static_cast<double>(kind.windUp) + longer));
    telegraph_ = Telegraph::None;
    if (state() != UNITSTATE::PUNCH) {
        co_return;
    }
    if (auto* an = anim()) {
        an->SetAnimatorTrigger(a->animTrigger);
    }
    const double hitAt = std::clamp(static_cast<double>(a->hitTime), 0.0, static_cast<double>(a->duration));
    co_await eng::waitSeconds(hitAt);
    if (state() != UNITSTATE::PUNCH) {
        co_return;
    }
    const eng::Vec3 center = object().position() + eng::Vec3{0.0f, a->collHeight, 0.0f} +
                             eng::Vec3{a->collDistance * sign(currentDirection), 0.0f, 0.0f};
    const eng::Vec3 half{a->CollSize * 0.5f, a->CollSize * 0.5f, hitZRange * 0.5f};
    const auto hits = world().physics().overlapBox(center, half, eng::Physics::mask({layers::Player}));
    for (eng::Collider* c : hits) {
        if (Damageable* d = damageableOf(c->object()); d && &c->object() != &object()) {
            const auto guarding = [&c] {
                const auto* us = c->object().get<UnitState>();
                return us && us->currentState == UNITSTATE::DEFEND;
            };
            const bool guarded = guarding();
            d->Hit(a);
            // Still guarding after the blow: it was blocked.
            blockedInARow_ = guarded && guarding() ? blockedInARow_ + (blockedInARow_ < guardBreakAfter) : 0;
            break; // one blow per swing, however many colliders the fighter has
        }
    }
    co_await eng::waitSeconds(std::max(0.0, static_cast<double>(a->duration) - hitAt));
    endTurn();
    if (state() == UNITSTATE::PUNCH) {
        setState(UNITSTATE::IDLE);
    }
}

eng::Routine EnemyAI::recoverRoutine(double seconds) {
    co_await eng::waitSeconds(seconds);
    // Only a unit still in its hit state is released, so a newer state is not overwritten.
    if (state() == UNITSTATE::HIT) {
        setState(UNITSTATE::IDLE);
    }
}

eng::Routine EnemyAI::knockdownRoutine(eng::ObjectRef from, float force) {
    setState(UNITSTATE::KNOCKDOWN);
    auto* a = anim();
    if (a) {
        a->StopAllRoutines();
        a->SetAnimatorTrigger(clips::KnockDown_Up);
    }
    float away = currentDirection == DIRECTION::Left ? -1.0f : 1.0f; // away from what it faces
    if (eng::Object* f = from.get()) {
        away = f->position().x > object().position().x ? -1.0f : 1.0f;
        TurnToDir(away < 0.0f ? DIRECTION::Left : DIRECTION::Right);
    }
    SetVelocity({away * std::max(force, 2.0f), knockdownUpForce, 0.0f});
    co_await eng::nextPhysicsStep();
    co_await eng::nextPhysicsStep();
    auto* body = object().get<eng::Body>();
    // Up, then down until it lands.
    for (int i = 0; i < 200 && body && !body->grounded(); ++i) {
        co_await eng::nextPhysicsStep();
    }
    if (a) {
        a->SetAnimatorTrigger(clips::KnockDown_End);
        a->ShowDustEffect();
    }
    SetVelocity({0.0f, 0.0f, 0.0f});
    setState(UNITSTATE::KNOCKDOWNGROUNDED);
    if (auto* h = object().get<HealthSystem>(); h && h->CurrentHp <= 0) {
        Death();
        co_return;
    }
    co_await eng::waitSeconds(knockdownLieTime);
    if (a) {
        a->SetAnimatorTrigger(clips::StandUp);
    }
    setState(UNITSTATE::STANDUP);
    co_await eng::waitSeconds(standUpTime);
    setState(UNITSTATE::IDLE);
    wakeUntil_ = ownSeconds() + static_cast<double>(wakeUpGraceTime);
}

eng::Routine EnemyAI::groundHitRoutine() {
    setState(UNITSTATE::GROUNDHIT);
    if (auto* a = anim()) {
        a->SetAnimatorTrigger(clips::GroundHit);
    }
    co_await eng::waitSeconds(0.4);
    setState(UNITSTATE::KNOCKDOWNGROUNDED);
    co_await eng::waitSeconds(knockdownLieTime);
    if (auto* a = anim()) {
        a->SetAnimatorTrigger(clips::StandUp);
    }
    setState(UNITSTATE::STANDUP);
    co_await eng::waitSeconds(standUpTime);
    setState(UNITSTATE::IDLE);
    wakeUntil_ = ownSeconds() + static_cast<double>(wakeUpGraceTime);
}

bool EnemyAI::armoured(const DamageObject& d) {
    // Super armour: a single light blow takes its health but neither staggers it nor stops its
    // turn; a heavy one (a knockdown) or the last one goes through as on anyone.
    auto* health = object().get<HealthSystem>();
    if (!kind.superArmour || d.knockDown || !health || health->CurrentHp <= d.damage) {
        return false;
    }
    if (auto* a = anim()) {
        a->ShowHitEffect();
    }
    SoundPlayer::PlaySFXAtPosition(world(), d.hitSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    health->subtractHealth(d.damage);
    return true;
}

// A guard raised towards the striker stops what does not break it, with a show of it.
bool EnemyAI::blocked(const DamageObject& d, const eng::Object* from) {
    if (d.DefenceOverride || !from || !facesObject(*from)) {
        return false;
    }
    if (auto* a = anim()) {
        a->ShowDefendEffect();
        a->AddForce(-0.5f);
    }
    SoundPlayer::PlaySFXAtPosition(world(), defendSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    return true;
}

void EnemyAI::Hit(DamageObjectPtr d) {
    if (!d || dead()) {
        return;
    }
    // Held, thrown, in the air or lifted by this blow: the fighter's reactions answer it.
    if ((d->launches || object().get<EnemyReactions>()) && EnemyReactions::of(*this).takes(d)) {
        return;
    }
    const UNITSTATE st = state();
    if (st == UNITSTATE::KNOCKDOWN || st == UNITSTATE::STANDUP || ownSeconds() < wakeUntil_) {
        return;
    }
    const bool lying = st == UNITSTATE::KNOCKDOWNGROUNDED || st == UNITSTATE::GROUNDHIT;
    if (lying && !d->isGroundAttack) {
        return; // only ground attacks reach a lying enemy
    }
    eng::Object* from = d->inflictor.get();
    auto* a = anim();
    if (!lying && behaviour_ && behaviour_->stops(*this, *d)) {
        return;
    }
    if (st == UNITSTATE::DEFEND && blocked(*d, from)) {
        return;
    }
    if (!lying && armoured(*d)) {
        return;
    }
    stopRoutine(kAttack);
    interrupt();
    giveUpToken();
    if (a) {
        a->SetAnimatorBool(UnitAnimator::defendParam(), false);
        a->ShowHitEffect();
    }
    SoundPlayer::PlaySFXAtPosition(world(), d->hitSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    if (d->slowMotionEffect) {
        SlowMotionEffect::startOnMainCamera(world(), 1.0f);
    }
    auto* health = object().get<HealthSystem>();
    if (health) {
        health->subtractHealth(d->damage);
        landBlow(object(), *d);
    }
    const bool emptied = health && health->CurrentHp <= 0;
    if (lying) {
        if (emptied) {
            Death();
        } else {
            stopAllRoutines();
            startRoutine(kGroundHit);
        }
        return;
    }
    if (from) {
        TurnToDir(from->position().x > object().position().x ? DIRECTION::Left : DIRECTION::Right);
    }
    if (d->knockDown || emptied) {
        // A finishing blow throws the enemy down; it dies where it lands.
        if (a) {
            a->ShowHeavyHitEffect();
        }
        stopAllRoutines();
        startRoutine(std::string(kKnockdown),
                     knockdownRoutine(d->inflictor, d->knockBackForce > 0.0f ? d->knockBackForce : 3.0f));
        return;
    }
    stopAllRoutines();
    setState(UNITSTATE::HIT);
    if (a) {
        a->SetAnimatorTrigger(clips::hurt[world().random().range(0, 2) == 0 ? 0 : 1]);
        a->AddForce(-(0.3f + d->knockBackForce * 0.25f));
    }
    SoundPlayer::PlaySFXAtPosition(world(), hitVoiceSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    startRoutine(std::string(kRecover), recoverRoutine(hitRecoveryTime));
}

void EnemyAI::Death() {
    if (dead()) {
        return;
    }
    // The kill counter comes first, before the template's own handling; a boss's helpers are
    // extra to the level's count.
    if (!helper) {
        world().service<LevelRound>().kills += 1;
    }
    stopAllRoutines();
    interrupt();
    cancelInvokes();
    setState(UNITSTATE::DEATH);
    aiEnabled_ = false;
    world().service<EnemyManager>().remove(this);
    registered_ = false;
    if (auto* a = anim()) {
        a->StopAllRoutines();
        a->SetAnimatorBool(std::string(anim::Death), true);
    }
    SetVelocity({0.0f, velocityTarget().y, 0.0f});
    SoundPlayer::PlaySFXAtPosition(world(), deathSFX, object().position());
    // It flickers where it fell, then goes; its wave counts it gone when it is destroyed.
    world().destroy(&object(), 1.0);
}
