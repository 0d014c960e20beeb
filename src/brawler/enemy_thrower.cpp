/*
 * Runs a thrower's attack as one routine: a telegraphed wind-up, the launch of a separate
 * projectile object, then a short recovery before the turn ends.
 */
#include "brawler/enemy_thrower.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_projectile.hpp"
#include "brawler/unit_animator.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

void ThrowerBehaviour::attack(EnemyAI& ai) {
    ai.runAttack(throwRoutine(ai));
}

eng::Routine ThrowerBehaviour::throwRoutine(EnemyAI& ai) {
    ai.setState(UNITSTATE::PUNCH);
    ai.setTelegraph(Telegraph::Light);
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorBool(UnitAnimator::walkParam(), false);
        a->SetAnimatorTrigger(clips::ThrowWindUp);
    }
    // A kind with a windUp of 0.1 still waits 0.3 seconds.
    co_await eng::waitSeconds(std::max(0.3, static_cast<double>(ai.kind.windUp)));
    ai.setTelegraph(Telegraph::None);
    // Whatever changed the state during the wait has cancelled the throw, before anything was
    // created.
    if (ai.state() != UNITSTATE::PUNCH) {
        co_return;
    }
    // Read after the wait, so a turn made during the wind-up decides the way.
    const float way = sign(ai.currentDirection);
    auto blow = std::make_shared<DamageObject>(ai.kind.damage + 2, ai.object().ref());
    blow->hitSFX = "hit";
    eng::Object& thrown = world().create("thrown");
    thrown.setPosition(ai.object().position() + eng::Vec3{way * 0.6f, 1.3f, 0.0f});
    auto& p = thrown.add<Projectile>();
    p.blow = blow;
    p.velocity = {way * speed, 0.0f, 0.0f};
    if (thrownLook) {
        eng::Object& look = thrownLook->make(world());
        look.setParent(&thrown);
        look.setLocalPosition({0.0f, 0.0f, 0.0f});
    }
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorTrigger(clips::EnemyPunch);
    }
    co_await eng::waitSeconds(0.4);
    ai.endTurn();
    // A state entered during the recovery is kept.
    if (ai.state() == UNITSTATE::PUNCH) {
        ai.setState(UNITSTATE::IDLE);
    }
}
