/*
 * Decides a boss's turn by turn behaviour on top of the enemy AI. While the entrance lasts, act
 * does nothing else; after that it moves the phase on, calls helpers, and starts a rush if the
 * range allows, returning true only while it is entering or when a rush has begun. The attack
 * method picks the blow from one random roll whose shares depend on the phase. The phase therefore
 * has to be settled in act before helpers, rush and blows read it.
 */
#include "brawler/enemy_boss.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_charger.hpp"
#include "brawler/fight_area.hpp"
#include "brawler/health_system.hpp"
#include "brawler/sound_player.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
#include "brawler/wave_mechanics.hpp"
#include "engine/object.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

bool BossBehaviour::act(EnemyAI& ai, const EnemyView& view) {
    if (entrance(ai, view)) {
        return true;
    }
    const auto* health = ai.object().get<HealthSystem>();
    // Doubling the current health avoids a rounded half: with a maximum of 45, 23 gives 46 and
    // stays in phase one, while 22 gives 44 and moves on. Testing for phase one makes the change
    // happen once.
    if (phase_ == 1 && health && health->CurrentHp * 2 <= health->MaxHp) {
        nextPhase(ai);
    }
    // Reads the phase just set, so a blow from 80% to 40% of health goes straight to the second
    // phase's call and the first one is never made.
    if (health && !calledIn_[phase_ - 1] &&
        (phase_ == 2 ||
         static_cast<float>(health->CurrentHp) <= firstCallAt * static_cast<float>(health->MaxHp))) {
        callForHelp(ai, view);
    }
    // The rush: from a few strides off, holding a token, now and then.
    const float dx = std::fabs(view.fighter.x - view.me.x);
    const float dz = std::fabs(view.fighter.z - view.me.z);
    // The dash runs along x only, hence the narrow depth limit. At speed 10 for the default
    // longest of one second it can cover about 10 units, enough for the 7 allowed here.
    if (view.token && view.now >= rushAgainAt_ && dx > 3.0f && dx < 7.0f && dz < 0.5f) {
        rushAgainAt_ = view.now + (phase_ == 1 ? 7.0 : 4.5);
        ai.hold(ai.anim());
        DashMove rush;
        rush.telegraph = phase_ == 1 ? 0.7 : 0.5;
        rush.speed = 10.0f;
        rush.damage = ai.kind.damage + 4;
        rush.stun = 0.9;
        ai.runAttack(ChargerBehaviour::dash(ai, rush));
        return true;
    }
    return false;
}

bool BossBehaviour::entrance(EnemyAI& ai, const EnemyView& view) {
    // A negative time means not begun, so the entrance is timed from the first call of act, and
    // its sound plays once.
    if (enteredAt_ < 0.0) {
        enteredAt_ = view.now;
        entering_ = true;
        SoundPlayer::PlaySFXAtPosition(world(), "boss_sting", ai.object().position());
    }
    if (entering_ && view.now - enteredAt_ >= entranceSeconds) {
        entering_ = false;
    }
    if (entering_) {
        ai.hold(ai.anim());
    }
    return entering_;
}

void BossBehaviour::nextPhase(EnemyAI& ai) {
    // Faster on its feet and with its blows, the same wind-ups (a player still reads them).
    phase_ = 2;
    // These change the enemy's own kind in place and add up if repeated. An attackInterval of 2.0
    // becomes 1.3, and an aggression of 0.95 stops at 1.
    ai.kind.walkSpeed *= 1.25f;
    ai.kind.attackInterval *= 0.65f;
    ai.kind.aggression = std::min(1.0f, ai.kind.aggression + 0.1f);
}

void BossBehaviour::callForHelp(EnemyAI& ai, const EnemyView& view) {
    // Marked before anything is made, so a phase's call is used up even if no helper appears.
    calledIn_[phase_ - 1] = true;
    if (!callHelper) {
        return;
    }
    auto* waves = world().findOfType<WaveMechanics>();
    const auto area = world().service<FightArea>().bounds();
    for (int i = 0; i < helpersACall; ++i) {
        // From both ends of the fight, on either side of the fighter.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        // The first helper goes 5 to the right, the second 5 to the left. With the fighter at 10
        // and an edge at 12, 15 is pulled back to 11.2.
        float x = view.fighter.x + side * 5.0f;
        if (area) {
            x = std::clamp(x, area->min.x + 0.8f, area->max.x - 0.8f);
        }
        eng::Object* h = callHelper(world(), {x, 0.0f, static_cast<float>(i % 3) - 1.0f});
        if (!h) {
            continue;
        }
        if (auto* e = h->get<EnemyAI>()) {
            e->helper = true;
        }
        ++called_;
        if (waves) {
            waves->addToCurrentWave(h->ref());
        }
    }
    (void)ai;
}

void BossBehaviour::attack(EnemyAI& ai) {
    const float roll = world().random().range(0.0f, 1.0f);
    // In phase two the roll gives 40% stomp, 30% haymaker and 30% ordinary attack; in phase one,
    // half haymaker and half ordinary. Without listed attacks the haymaker's share goes to the
    // ordinary one.
    if (phase_ == 2 && roll < 0.4f) {
        ai.runAttack(stomp(ai));
        return;
    }
    if (roll < (phase_ == 2 ? 0.7f : 0.5f) && !ai.attacks.empty()) {
        // The haymaker: the kind's heaviest blow, twice as hard, after its longest wind-up.
        auto haymaker = std::make_shared<DamageObject>(*ai.attacks.back());
        haymaker->damage *= 2;
        haymaker->knockDown = true;
        haymaker->knockBackForce = 4.0f;
        haymaker->hitSFX = "hit_heavy";
        ai.strike(haymaker);
        return;
    }
    EnemyBehaviour::attack(ai);
}

eng::Routine BossBehaviour::stomp(EnemyAI& ai) {
    ai.setState(UNITSTATE::PUNCH);
    ai.setTelegraph(Telegraph::GuardBreak);
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorBool(UnitAnimator::walkParam(), false);
        a->SetAnimatorTrigger(clips::BreakWindUp);
    }
    co_await eng::waitSeconds(std::max(0.3, static_cast<double>(ai.kind.windUp) + 0.35));
    ai.setTelegraph(Telegraph::None);
    if (ai.state() != UNITSTATE::PUNCH) {
        co_return;
    }
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorTrigger(clips::GroundPunch);
        a->ShowDustEffect();
    }
    // All round it, and through any guard: the fighter must be away or in the air.
    if (eng::Object* f = ai.target()) {
        // Measured when the blow falls, not when the wind-up starts, so leaving during the wait
        // avoids it.
        const eng::Vec3 d = f->position() - ai.object().position();
        if (std::fabs(d.x) < 2.6f && std::fabs(d.z) < 1.5f && d.y < 0.4f) {
            if (Damageable* hit = damageableOf(*f)) {
                auto blow = std::make_shared<DamageObject>(ai.kind.damage + 3, ai.object().ref());
                blow->knockDown = true;
                blow->knockBackForce = 3.5f;
                blow->DefenceOverride = true;
                blow->hitSFX = "hit_heavy";
                hit->Hit(blow);
            }
        }
    }
    co_await eng::waitSeconds(0.6);
    ai.endTurn();
    // Goes idle only from its own PUNCH state, so a reaction that took over during the recovery is
    // not overwritten.
    if (ai.state() == UNITSTATE::PUNCH) {
        ai.setState(UNITSTATE::IDLE);
    }
}
