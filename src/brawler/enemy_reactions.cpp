/*
 * Takes an enemy through being held, thrown, lifted and juggled, with the enemy's own state as the
 * switch between them. A throw runs flight and a launcher runs airborne, and both finish in
 * lieAndRise, which settles death or standing up. Each routine checks the state after its waits in
 * the air and withdraws if something else has changed it. Incoming blows pass through takes, which
 * either absorbs them here or leaves them to the ordinary hit.
 */
#include "brawler/enemy_reactions.hpp"

#include "brawler/camera_shake.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/health_system.hpp"
#include "brawler/sound_player.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <string>

namespace {
// Physics steps: long enough for any flight, so that no wait can hang a unit in the air.
constexpr int kFlightCap = 300;
constexpr float kThrowSpeed = 3.5f;
constexpr float kThrowUp = 4.5f;
constexpr float kLiftUp = 6.0f;
constexpr float kJuggleUp = 4.5f;
} // namespace

// Adds the component on first use and binds it to the enemy each time. The other methods follow
// that pointer without a test, so reach them through here.
EnemyReactions& EnemyReactions::of(EnemyAI& enemy) {
    auto* r = enemy.object().get<EnemyReactions>();
    if (!r) {
        r = &enemy.object().add<EnemyReactions>();
    }
    r->ai_ = &enemy;
    return *r;
}

EnemyAI& EnemyReactions::ai() const {
    return *ai_;
}

bool EnemyReactions::canHold(const EnemyAI& enemy, const eng::Object& holder) {
    // An enemy that is striking or reeling cannot be held; the kind's own rule is asked only once
    // the state allows it.
    const UNITSTATE st = enemy.state();
    if (enemy.dead() || (st != UNITSTATE::IDLE && st != UNITSTATE::WALK && st != UNITSTATE::DEFEND)) {
        return false;
    }
    return enemy.grabbableBy(holder);
}

// Does not test the state itself; canHold answers that. Routines are stopped first so that an
// attack under way cannot resume and change the state during the hold.
void EnemyReactions::grab(eng::Object& holder) {
    EnemyAI& e = ai();
    e.stopAllRoutines();
    e.giveUpToken();
    e.setState(UNITSTATE::GRABBED);
    if (UnitAnimator* a = e.anim()) {
        a->StopAllRoutines();
        a->SetAnimatorBool(UnitAnimator::walkParam(), false);
        a->SetAnimatorBool(UnitAnimator::defendParam(), false);
        a->SetAnimatorTrigger(clips::Hit1);
    }
    e.TurnToDir(holder.position().x > object().position().x ? DIRECTION::Left : DIRECTION::Right);
    e.SetVelocity({0.0f, e.velocityTarget().y, 0.0f});
}

void EnemyReactions::keepAt(eng::Vec3 at, DIRECTION facing) {
    EnemyAI& e = ai();
    if (e.state() != UNITSTATE::GRABBED) {
        return;
    }
    // Keeps the enemy's own height; only x and z of the requested place count.
    at.y = object().position().y;
    object().setPosition(at);
    e.TurnToDir(facing);
    e.SetVelocity({0.0f, e.velocityTarget().y, 0.0f});
}

// Takes health and shows the hit but leaves the state alone, so the caller must act when it
// returns true. Without a HealthSystem it reports false.
bool EnemyReactions::hurt(const DamageObject& d) {
    EnemyAI& e = ai();
    if (UnitAnimator* a = e.anim()) {
        a->ShowHitEffect();
    }
    SoundPlayer::PlaySFXAtPosition(world(), d.hitSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    auto* health = object().get<HealthSystem>();
    if (!health) {
        return false;
    }
    health->subtractHealth(d.damage);
    landBlow(object(), d);
    return health->CurrentHp <= 0;
}

void EnemyReactions::knee(const DamageObjectPtr& d, bool last) {
    EnemyAI& e = ai();
    if (!d || e.state() != UNITSTATE::GRABBED) {
        return;
    }
    const auto* health = object().get<HealthSystem>();
    // A knee that would empty the health is treated as the last one, so the enemy does not hang
    // dead in the hold: 5 health against a knee of 5 ends it.
    if (last || (health && health->CurrentHp <= d->damage)) {
        // The last knee ends the hold: an ordinary blow that knocks down.
        auto finisher = std::make_shared<DamageObject>(*d);
        finisher->knockDown = true;
        finisher->launches = false;
        // The hold is ended before Hit, and launching was switched off, so takes declines this
        // blow and the ordinary knock-down runs.
        e.setState(UNITSTATE::IDLE);
        e.Hit(finisher);
        return;
    }
    hurt(*d);
    if (UnitAnimator* a = e.anim()) {
        a->SetAnimatorTrigger(clips::Hit2);
    }
}

void EnemyReactions::breakFree() {
    EnemyAI& e = ai();
    if (e.state() != UNITSTATE::GRABBED) {
        return;
    }
    e.setState(UNITSTATE::IDLE);
    if (UnitAnimator* a = e.anim()) {
        a->AddForce(-0.8f);
    }
}

void EnemyReactions::thrown(const DamageObjectPtr& blow, float worldX) {
    EnemyAI& e = ai();
    if (!blow || e.state() != UNITSTATE::GRABBED) {
        return;
    }
    // Kept as a member because the flight strikes with it over many steps; the list of those
    // felled starts afresh for each throw.
    throwBlow_ = blow;
    felled_.clear();
    e.setState(UNITSTATE::THROWN);
    if (UnitAnimator* a = e.anim()) {
        a->SetAnimatorTrigger(clips::KnockDown_Up);
    }
    // It flies head first, facing where it came from.
    e.TurnToDir(worldX > 0.0f ? DIRECTION::Right : DIRECTION::Left);
    e.SetVelocity({worldX * kThrowSpeed, kThrowUp, 0.0f});
    e.startRoutine(std::string(EnemyAI::kKnockdown), flight());
}

eng::Routine EnemyReactions::flight() {
    EnemyAI& e = ai();
    auto* body = object().get<eng::Body>();
    // Two steps let the upward velocity lift the body, so that the ground it is leaving is not
    // taken for a landing.
    co_await eng::nextPhysicsStep();
    co_await eng::nextPhysicsStep();
    const eng::LayerMask enemies = eng::Physics::mask({layers::Enemy});
    for (int i = 0; i < kFlightCap && e.state() == UNITSTATE::THROWN; ++i) {
        // Whoever the body comes down on is felled with it, each once.
        const eng::Vec3 c = object().position() + eng::Vec3{0.0f, 0.9f, 0.0f};
        // References are gathered before anyone is struck, since a hit runs other code that could
        // affect the objects found. Each is looked up again before use.
        std::vector<eng::ObjectRef> found;
        for (eng::Collider* col : world().physics().overlapBox(c, {0.6f, 0.9f, 0.5f}, enemies)) {
            found.push_back(col->object().ref());
        }
        for (const eng::ObjectRef& r : found) {
            eng::Object* o = r.get();
            // The thrown enemy is on the searched layer itself, so it must be skipped. The list
            // also stops a body with several colliders, or one touched on several steps, from
            // being struck twice.
            if (!o || o == &object() || std::find(felled_.begin(), felled_.end(), r) != felled_.end()) {
                continue;
            }
            felled_.push_back(r);
            if (Damageable* d = damageableOf(*o)) {
                d->Hit(throwBlow_);
            }
        }
        // Checked after the search, so the landing step still fells those beneath. Without a body
        // there is one search and the flight ends.
        if (!body || body->grounded()) {
            break;
        }
        co_await eng::nextPhysicsStep();
    }
    if (e.state() != UNITSTATE::THROWN) {
        co_return;
    }
    CameraShake::ShakeMainCamera(world(), 0.3f);
    // The fall hurts the one thrown, but a combo counts only those it lands on.
    if (auto* health = object().get<HealthSystem>(); health && throwBlow_) {
        // Taken directly from health rather than through Hit, which would be absorbed while the
        // state is THROWN. If it empties the health, lieAndRise deals with the death.
        health->subtractHealth(throwBlow_->damage);
    }
    e.startRoutine(std::string(EnemyAI::kKnockdown), lieAndRise());
}

void EnemyReactions::lift(const DamageObject& d) {
    EnemyAI& e = ai();
    e.stopAllRoutines();
    e.giveUpToken();
    // Each lift starts its own count of juggles.
    juggles_ = 0;
    e.setState(UNITSTATE::AIR);
    if (UnitAnimator* a = e.anim()) {
        a->StopAllRoutines();
        a->SetAnimatorBool(UnitAnimator::defendParam(), false);
        a->SetAnimatorTrigger(clips::KnockDown_Up);
    }
    // Stays zero when the striker no longer exists, and the enemy then goes straight up.
    float away = 0.0f;
    if (eng::Object* from = d.inflictor.get()) {
        away = from->position().x > object().position().x ? -1.0f : 1.0f;
        e.TurnToDir(away < 0.0f ? DIRECTION::Left : DIRECTION::Right);
    }
    e.SetVelocity({away * 0.8f, kLiftUp, 0.0f});
    e.startRoutine(std::string(EnemyAI::kKnockdown), airborne());
}

eng::Routine EnemyReactions::airborne() {
    EnemyAI& e = ai();
    auto* body = object().get<eng::Body>();
    co_await eng::nextPhysicsStep();
    co_await eng::nextPhysicsStep();
    // Ends at the ground, at the step cap or on a change of state; without a body it is skipped
    // and the landing follows at once.
    for (int i = 0; i < kFlightCap && e.state() == UNITSTATE::AIR && body && !body->grounded(); ++i) {
        co_await eng::nextPhysicsStep();
    }
    if (e.state() != UNITSTATE::AIR) {
        co_return;
    }
    e.startRoutine(std::string(EnemyAI::kKnockdown), lieAndRise());
}

eng::Routine EnemyReactions::lieAndRise() {
    EnemyAI& e = ai();
    if (UnitAnimator* a = e.anim()) {
        a->SetAnimatorTrigger(clips::KnockDown_End);
        a->ShowDustEffect();
    }
    e.SetVelocity({0.0f, 0.0f, 0.0f});
    e.setState(UNITSTATE::KNOCKDOWNGROUNDED);
    // Health emptied in the air or by the fall is settled here, once the body is down, so death
    // skips the lying and standing up.
    if (auto* h = object().get<HealthSystem>(); h && h->CurrentHp <= 0) {
        e.Death();
        co_return;
    }
    co_await eng::waitSeconds(e.knockdownLieTime);
    if (UnitAnimator* a = e.anim()) {
        a->SetAnimatorTrigger(clips::StandUp);
    }
    e.setState(UNITSTATE::STANDUP);
    co_await eng::waitSeconds(e.standUpTime);
    e.setState(UNITSTATE::IDLE);
    if (EnemyBehaviour* b = e.behaviour()) {
        b->guardBroken(); // thrown down or fallen from the air, it gets up with its guard down
    }
}

bool EnemyReactions::takes(const DamageObjectPtr& d) {
    EnemyAI& e = ai();
    switch (e.state()) {
    case UNITSTATE::GRABBED:
        // Struck by anything but the holder's knees: let go, and the blow lands as any other.
        e.setState(UNITSTATE::IDLE);
        return false;
    case UNITSTATE::THROWN:
        return true; // a flying body is past being struck
    case UNITSTATE::AIR: {
        // With a cap of 3, the first two blows hurt and bounce it, the third hurts without a
        // bounce, and a fourth is absorbed without damage.
        if (juggles_ >= juggleCap) {
            return true; // past the cap it falls out of reach of any blow
        }
        const bool emptied = hurt(*d);
        juggles_ += 1;
        if (juggles_ < juggleCap && !emptied) {
            // Only the upward speed is renewed; the sideways drift carries on.
            e.SetVelocity({e.velocityTarget().x, kJuggleUp, 0.0f});
        }
        return true; // at the cap (or spent) it falls as it goes
    }
    default:
        break;
    }
    const UNITSTATE st = e.state();
    // A guarding enemy counts as standing only for a blow that overrides the guard.
    const bool standing = st == UNITSTATE::IDLE || st == UNITSTATE::WALK || st == UNITSTATE::PUNCH ||
                          st == UNITSTATE::HIT || (st == UNITSTATE::DEFEND && d->DefenceOverride);
    const auto* health = object().get<HealthSystem>();
    // A blow that would empty the health is left to the ordinary hit: damage 8 against 8 health
    // does not launch.
    if (!d->launches || !e.kind.light || !standing || (health && health->CurrentHp <= d->damage)) {
        return false;
    }
    // Damage is taken here and true is returned, so the ordinary hit does not take it a second
    // time.
    hurt(*d);
    lift(*d);
    return true;
}
