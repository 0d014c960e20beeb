/*
 * Runs the two moves that get a fighter out of trouble, and the stronger blow that can follow one
 * of them. Input goes to Special or Dodge, which test the fighter's state before changing
 * anything; Special then hands over to the controller's doAttack, while Dodge starts the dodgeStep
 * routine. That routine sets the times that untouchable and counterOf later compare with the
 * fighter's own clock. The PlayerCombat functions at the end forward to this role.
 */
#include "combat/fighter_moves.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/fight_area.hpp"
#include "brawler/health_system.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/unit_animator.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::string_view kDodgeStep = "DodgeStep";

bool oneOf(UNITSTATE s, std::initializer_list<UNITSTATE> set) {
    return std::find(set.begin(), set.end(), s) != set.end();
}
} // namespace

// The answer depends on the action alone, so a release or a refused move is still claimed as
// handled here.
bool FighterMoves::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    const bool special = action == actions::Special;
    const bool dodge = action == actions::Dodge;
    if (buttonState == BUTTONSTATE::PRESS) {
        if (special) {
            Special();
        } else if (dodge) {
            Dodge();
        }
    }
    return special || dodge;
}

// Adding 0.5 before the cast rounds to the nearest point: 100 health at a share of 0.125 gives
// 12.5 and costs 13. Even a share of 0 costs 1 point; without a HealthSystem the cost is 0.
std::int32_t FighterMoves::specialCost() const {
    const HealthSystem* hs = object().get<HealthSystem>();
    if (!hs) {
        return 0;
    }
    const float share = std::clamp(core().specialCostShare, 0.0f, 1.0f);
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(static_cast<float>(hs->MaxHp) * share + 0.5f));
}

bool FighterMoves::Special() {
    PlayerCombat& pc = core();
    using S = UNITSTATE;
    // Also out of a recoil: the way out of a beating is what the health pays for.
    if (pc.isDead || !pc.isGrounded || !pc.configured(pc.SpecialData) ||
        !oneOf(pc.state(), {S::IDLE, S::WALK, S::RUN, S::DEFEND, S::PUNCH, S::KICK, S::HIT, S::LAND})) {
        return false;
    }
    HealthSystem* hs = object().get<HealthSystem>();
    const std::int32_t cost = specialCost();
    // Never the last point: the special may not leave the fighter with nothing.
    if (!hs || hs->invulnerable || hs->CurrentHp - cost < 1) {
        return false;
    }
    // Drops a pending kReady from the recoil or swing being interrupted, which would otherwise
    // come during the special.
    pc.cancelInvokes();
    pc.continuePunchCombo = false;
    pc.continueKickCombo = false;
    if (UnitAnimator* a = pc.animator.get()) {
        a->StopAllRoutines(); // a recoil's push ends where the spin starts
        a->SetAnimatorBool(std::string(anim::Defend), false);
        a->SetAnimatorBool(std::string(anim::Run), false);
    }
    hs->subtractHealth(cost);
    // Has to follow the subtraction, because the cap is the health now missing. Going from 90 to
    // 77 of 100 with 20 already recoverable would make 33, but 23 are missing, so it stays at 23.
    hs->recoverable = std::min<std::int32_t>(hs->recoverable + cost, hs->MaxHp - hs->CurrentHp);
    pc.doAttack(pc.SpecialData, S::SPECIAL, std::string(actions::Special));
    return true;
}

// The nearest enemy is chosen by full distance, but the way depends on depth alone: an enemy at
// greater z sends the fighter to -1. One at the same z, or no enemy at all, gives 1.
float FighterMoves::dodgeWay() const {
    const eng::Vec3 me = object().position();
    const EnemyAI* nearest = nullptr;
    float best = 0.0f;
    for (const EnemyAI* e : world().service<EnemyManager>().activeEnemies()) {
        const float d = glm::distance(e->object().position(), me);
        if (!nearest || d < best) {
            nearest = e;
            best = d;
        }
    }
    float way = 1.0f;
    if (nearest) {
        way = nearest->object().position().z > me.z ? -1.0f : 1.0f;
    }
    // Against the side of the street, the other way.
    if (auto area = world().service<FightArea>().bounds()) {
        const float room = 0.6f + FightArea::kMargin;
        // The way turns at most once, so on a very narrow street it cannot flip back and forth.
        if (way > 0.0f && me.z > area->max.z - room) {
            way = -1.0f;
        } else if (way < 0.0f && me.z < area->min.z + room) {
            way = 1.0f;
        }
    }
    return way;
}

bool FighterMoves::Dodge() {
    PlayerCombat& pc = core();
    using S = UNITSTATE;
    const double now = ownSeconds();
    // The cooldown runs from the start of the previous dodge, not its end. The initial
    // lastDodgeAt_ lies far in the past and lets the first one through.
    if (pc.isDead || !pc.isGrounded || now < lastDodgeAt_ + static_cast<double>(pc.dodgeCooldown) ||
        !oneOf(pc.state(), {S::IDLE, S::WALK, S::RUN, S::DEFEND, S::LAND})) {
        return false;
    }
    // Up on the stick is into the street's depth (world -Z), down is out of it.
    const float y = world().service<InputEvents>().direction.y;
    // A direction held on the stick wins even at the side of the street; dodgeWay is asked when
    // there is none.
    const float dz = y > 0.0f ? -1.0f : y < 0.0f ? 1.0f : dodgeWay();
    pc.cancelInvokes();
    pc.stopRoutine(kDodgeStep);
    pc.startRoutine(std::string(kDodgeStep), dodgeStep(dz));
    return true;
}

// With 0.3 seconds invulnerable and 0.2 of recovery, a dodge begun at 10.0 moves until about 10.3,
// stands until 10.5 and then opens the counter window.
eng::Routine FighterMoves::dodgeStep(float dz) {
    PlayerCombat& pc = core();
    const double start = ownSeconds();
    lastDodgeAt_ = start;
    untouchableUntil_ = start + static_cast<double>(pc.dodgeInvulnerableTime);
    pc.setState(UNITSTATE::DODGE);
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorBool(std::string(anim::Defend), false);
        a->SetAnimatorBool(std::string(anim::Run), false);
        a->SetAnimatorTrigger(clips::Dodge);
    }
    pc.SetVelocity({0.0f, pc.velocityTarget().y, dz * pc.dodgeSpeed});
    co_await eng::waitSeconds(pc.dodgeInvulnerableTime);
    // Another state may have taken over during the wait. Going on would stop that action's
    // movement, so the routine leaves the velocity alone.
    if (pc.state() != UNITSTATE::DODGE) {
        co_return;
    }
    pc.SetVelocity({0.0f, pc.velocityTarget().y, 0.0f});
    co_await eng::waitSeconds(pc.dodgeRecoveryTime);
    // A blow can land during recovery; the dodge then ends without setting IDLE over the recoil
    // and without earning a counter.
    if (pc.state() != UNITSTATE::DODGE) {
        co_return;
    }
    pc.setState(UNITSTATE::IDLE);
    counterUntil_ = ownSeconds() + static_cast<double>(pc.counterWindow);
}

// DODGE also covers the recovery, so the state needs the time limit beside it. SPECIAL protects
// for as long as the state lasts.
bool FighterMoves::untouchable() const {
    const UNITSTATE st = core().state();
    return st == UNITSTATE::SPECIAL || (st == UNITSTATE::DODGE && ownSeconds() < untouchableUntil_);
}

// Hands back the same record when no counter is due. A special is not among the listed states, so
// it leaves an open window unused.
DamageObjectPtr FighterMoves::counterOf(const DamageObjectPtr& d, UNITSTATE st) {
    using S = UNITSTATE;
    if (!d || ownSeconds() > counterUntil_ ||
        !oneOf(st, {S::PUNCH, S::KICK, S::ATTACK, S::GROUNDPUNCH, S::GROUNDKICK})) {
        return d;
    }
    counterUntil_ = -1.0; // one counter a dodge
    // The changes go on a copy, as the passed record may serve later blows too, which would then
    // stay stronger.
    auto counter = std::make_shared<DamageObject>(*d);
    const float more = static_cast<float>(d->damage) * std::max(1.0f, core().counterBonus);
    // A damage of 10 with a bonus of 1.5 gives 15. The ceiling lies below the largest 32-bit
    // value, so the cast cannot overflow.
    counter->damage = static_cast<std::int32_t>(std::min(more + 0.5f, 2.0e9f));
    counter->hitSFX = "hit_heavy";
    counter->DefenceOverride = true; // a blow from out of a dodge comes round a guard
    return counter;
}

// ---- the controller's operations of this role ----

bool PlayerCombat::Special() {
    // Without the role the move is refused; the same check below gives not untouchable and a cost
    // of 0.
    return moves_ && moves_->Special();
}
bool PlayerCombat::Dodge() {
    return moves_ && moves_->Dodge();
}
bool PlayerCombat::untouchable() const {
    return moves_ && moves_->untouchable();
}
std::int32_t PlayerCombat::specialCost() const {
    return moves_ ? moves_->specialCost() : 0;
}
