/*
 * Plays a grab as one coroutine that winds up, checks reach, then holds the fighter frame by frame
 * until a break, the time limit or an outside change ends it. The held reference, the button
 * subscription and the press count are shared with letGo, the one place where a hold is undone. It
 * is called at the end of the hold, on interruption and on disabling, so the fighter is not left
 * in GRABBED by a grab cut short.
 */
#include "brawler/enemy_grappler.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/health_system.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/unit_animator.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"

#include <cmath>

namespace {

// A fighter on its feet and not in the air: what two arms can close on.
bool catchable(UNITSTATE s) {
    // States not listed refuse the grab, GRABBED among them, so a fighter already held is not
    // taken again.
    switch (s) {
    case UNITSTATE::IDLE:
    case UNITSTATE::WALK:
    case UNITSTATE::RUN:
    case UNITSTATE::DEFEND:
    case UNITSTATE::PUNCH:
    case UNITSTATE::KICK:
    case UNITSTATE::HIT:
    case UNITSTATE::LAND:
        return true;
    default:
        return false;
    }
}

UnitState* unitState(eng::Object* o) {
    return o ? o->get<UnitState>() : nullptr;
}

} // namespace

void GrapplerBehaviour::attack(EnemyAI& ai) {
    ai.runAttack(grab(ai));
}

void GrapplerBehaviour::interrupted(EnemyAI& /*ai*/) {
    letGo();
}

void GrapplerBehaviour::onDisable() {
    letGo();
}

void GrapplerBehaviour::letGo() {
    // Harmless to call twice: zero means no subscription, and an empty reference yields no unit.
    // Unsubscribing matters because the listener captures this object.
    if (listening_ != 0) {
        world().service<InputEvents>().unsubscribe(listening_);
        listening_ = 0;
    }
    // Only a fighter still GRABBED is set idle; one that has since moved to another state keeps
    // it.
    if (UnitState* us = unitState(held_.get()); us && us->currentState == UNITSTATE::GRABBED) {
        us->SetState(UNITSTATE::IDLE);
    }
    held_ = {};
}

eng::Routine GrapplerBehaviour::grab(EnemyAI& ai) {
    ai.setState(UNITSTATE::PUNCH);
    ai.setTelegraph(Telegraph::Light);
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorBool(UnitAnimator::walkParam(), false);
        a->SetAnimatorTrigger(clips::GrabWindUp);
    }
    co_await eng::waitSeconds(std::max(0.3, static_cast<double>(ai.kind.windUp)));
    ai.setTelegraph(Telegraph::None);
    eng::Object* f = ai.target();
    UnitState* us = unitState(f);
    const eng::Vec3 me = ai.object().position();
    // Judged after the wind-up, so the fighter can step out during it. A reach of 1.0 catches
    // within 1.5 along the street.
    const bool inReach = f && std::fabs(f->position().x - me.x) < ai.kind.reach + 0.5f &&
                         std::fabs(f->position().z - me.z) < 0.5f;
    if (ai.state() != UNITSTATE::PUNCH) {
        co_return;
    }
    if (!inReach || !us || !catchable(us->currentState)) {
        if (UnitAnimator* a = ai.anim()) {
            a->SetAnimatorTrigger(clips::Idle);
        }
        co_await eng::waitSeconds(0.4);
        ai.endTurn();
        ai.setState(UNITSTATE::IDLE);
        co_return;
    }
    held_ = f->ref();
    us->SetState(UNITSTATE::GRABBED);
    // Cleared before listening starts, so presses made during the wind-up do not count. Afterwards
    // a press of any action counts, and releases add nothing.
    presses_ = 0;
    listening_ = world().service<InputEvents>().onAction(
        [this](const std::string&, BUTTONSTATE s) { presses_ += s == BUTTONSTATE::PRESS ? 1 : 0; });
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorTrigger(clips::Squeeze);
    }
    const float way = sign(ai.currentDirection);
    const auto* health = f->get<HealthSystem>();
    // With the defaults, squeezes fall due at 0.6, 1.2 and so on to 3.6 seconds: six before the
    // limit of 4.
    double nextSqueeze = ownSeconds() + squeezeEvery;
    const double until = ownSeconds() + holdLongest;
    bool broke = false;
    // The reference is tested each frame because letGo can clear it from outside while this
    // routine waits.
    while (held_ && ownSeconds() < until) {
        eng::Object* h = held_.get();
        if (!h || unitState(h)->currentState != UNITSTATE::GRABBED || (health && health->CurrentHp <= 0)) {
            break;
        }
        // Held at arm's length in front of it, going nowhere.
        h->setPosition({me.x + way * 0.75f, h->position().y, me.z});
        if (auto* body = h->get<eng::Body>()) {
            body->velocity = {0.0f, body->velocity.y, 0.0f};
        }
        // Tested before the squeeze, so the press that breaks the hold also spares the fighter a
        // squeeze due that frame.
        if (presses_ >= pressesToBreak) {
            broke = true;
            break;
        }
        if (ownSeconds() >= nextSqueeze) {
            // Steps from the due time rather than from now, so late frames do not stretch the
            // rhythm.
            nextSqueeze += squeezeEvery;
            if (auto* hs = h->get<HealthSystem>()) {
                // Whole-number half, at least 1: a damage of 5 takes 2, and a damage of 1 still
                // takes 1.
                hs->subtractHealth(std::max<std::int32_t>(1, ai.kind.damage / 2));
            }
        }
        co_await eng::nextFrame();
    }
    // Frees the fighter before the recovery waits below, so it can act while the grappler cannot.
    letGo();
    if (broke) {
        // Shoved off: it reels back and stands dazed a moment.
        ai.setState(UNITSTATE::STUNNED);
        if (UnitAnimator* a = ai.anim()) {
            a->SetAnimatorTrigger(clips::Stunned);
            a->AddForce(-1.5f);
        }
        co_await eng::waitSeconds(1.2);
    } else {
        co_await eng::waitSeconds(0.3);
    }
    ai.endTurn();
    ai.setState(UNITSTATE::IDLE);
    if (UnitAnimator* a = ai.anim()) {
        a->SetAnimatorTrigger(clips::Idle);
    }
}
