/*
 * Carries a charge through as one coroutine: wind-up, a run sampled at each physics step, then a
 * recovery or a daze. The attack method fills in the damage and hands the move to dash, which is
 * static so that another behaviour can run it with its own numbers. Staying in PUNCH is what keeps
 * the dash alive: after each wait of the wind-up and run it checks the state, and stops if
 * something else has changed it.
 */
#include "brawler/enemy_charger.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/fight_area.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <cmath>

namespace {

// The fighter, when the dasher's front runs into it.
Damageable* struck(EnemyAI& ai, float way) {
    // The box reaches from 0.15 to 1.05 ahead of the dasher and from 0.2 to 1.8 in height, so a
    // fighter behind its centre is not struck.
    const eng::Vec3 at = ai.object().position() + eng::Vec3{way * 0.6f, 1.0f, 0.0f};
    for (eng::Collider* c :
         ai.world().physics().overlapBox(at, {0.45f, 0.8f, 0.45f}, eng::Physics::mask({layers::Player}))) {
        if (Damageable* d = damageableOf(c->object())) {
            return d;
        }
    }
    return nullptr;
}

} // namespace

void ChargerBehaviour::attack(EnemyAI& ai) {
    // Set again at each attack, so it follows changes to the kind, and a damage put on the move
    // beforehand does not last.
    move.damage = ai.kind.damage + 3;
    ai.runAttack(dash(ai, move));
}

// The move is taken by value because the coroutine outlives the caller's variable.
eng::Routine ChargerBehaviour::dash(EnemyAI& ai, DashMove m) {
    ai.setState(UNITSTATE::PUNCH);
    ai.setTelegraph(Telegraph::Heavy);
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorBool(UnitAnimator::walkParam(), false);
        a->SetAnimatorTrigger(clips::ChargeWindUp);
    }
    // No dash gets less than 0.3 seconds of warning: a telegraph of 0.1 still waits 0.3.
    co_await eng::waitSeconds(std::max(0.3, m.telegraph));
    ai.setTelegraph(Telegraph::None);
    eng::Object* target = ai.target();
    if (ai.state() != UNITSTATE::PUNCH || !target) {
        co_return;
    }
    // Along the line it faces, at the depth it stands: the fighter may step out of it.
    const float way = sign(ai.currentDirection);
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorTrigger(clips::Dash);
    }
    const float dt = static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep));
    bool hit = false;
    float last = ai.object().position().x;
    for (double t = 0.0; t < m.longest; t += static_cast<double>(dt)) {
        ai.SetVelocity({way * m.speed, ai.velocityTarget().y, 0.0f});
        co_await eng::nextPhysicsStep();
        if (ai.state() != UNITSTATE::PUNCH) {
            co_return;
        }
        if (Damageable* d = struck(ai, way)) {
            auto blow = std::make_shared<DamageObject>(m.damage, ai.object().ref());
            blow->knockDown = true;
            blow->knockBackForce = 4.0f;
            blow->hitSFX = "hit_heavy";
            d->Hit(blow);
            hit = true;
            break;
        }
        // A wall or the fight's edge stops it dead; running past the fighter is a miss too.
        const float x = ai.object().position().x;
        // Blocked means covering under a quarter of the expected distance. If a step were 0.02
        // seconds, speed 9 would expect 0.18 and stop below 0.045. The first tenth of a second is
        // exempt, while the run gets going.
        const bool stopped = t > 0.1 && std::fabs(x - last) < m.speed * dt * 0.25f;
        const eng::Object* f = ai.target();
        // Multiplying by the direction makes the gap negative once the fighter is behind: running
        // left at x 2 with the fighter at 4 gives -2, which is past.
        const bool past = f && (f->position().x - x) * way < -1.5f;
        last = x;
        if (stopped || past) {
            break;
        }
    }
    ai.SetVelocity({0.0f, ai.velocityTarget().y, 0.0f});
    // Running out of time counts as a miss too, like a wall or an overrun.
    if (!hit && m.stun > 0.0) {
        ai.setState(UNITSTATE::STUNNED);
        if (UnitAnimator* a = ai.anim()) {
            a->SetAnimatorTrigger(clips::Stunned);
        }
        co_await eng::waitSeconds(m.stun);
    } else {
        co_await eng::waitSeconds(0.5);
    }
    ai.endTurn();
    if (ai.state() == UNITSTATE::PUNCH || ai.state() == UNITSTATE::STUNNED) {
        ai.setState(UNITSTATE::IDLE);
        if (UnitAnimator* a = ai.anim()) {
            a->SetAnimatorTrigger(clips::Idle);
        }
    }
}
