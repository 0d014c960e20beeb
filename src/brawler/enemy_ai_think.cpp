#include "brawler/enemy_ai.hpp"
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

#include <algorithm>
#include <cmath>
#include <cstring>

// How an enemy decides where to go and when to strike: the token, the attack spot, the guard.

namespace {
constexpr float kAreaMargin = 0.5f;
// Seconds a token holder may go without getting nearer its attack spot.
constexpr double kStallTime = 0.5;
// States in which the enemy decides for itself.
bool free(UNITSTATE s) {
    return s == UNITSTATE::IDLE || s == UNITSTATE::WALK || s == UNITSTATE::DEFEND;
}
} // namespace

const std::optional<eng::Aabb>& EnemyAI::walkable(const eng::Vec3& fighter) const {
    // Asked several times in one think, in which nothing moves the area: taken once then.
    if (!thinking_ || !areaKnown_) {
        areaNow_ = world().service<FightArea>().bounds();
        areaKnown_ = thinking_;
        walkKnown_ = false;
    }
    // The same place to the bit (a zero's sign may show in a bound taken from it).
    if (thinking_ && walkKnown_ && std::memcmp(&fighter, &walkFighter_, sizeof fighter) == 0) {
        return walk_;
    }
    walkFighter_ = fighter;
    walkKnown_ = thinking_;
    walk_ = areaNow_;
    auto& area = walk_;
    if (!area) {
        return walk_;
    }
    // The wave's area, less a margin, and wherever the fighter stands: a fighter thrown past the
    // area's edge is still reached from the inside.
    area->min += eng::Vec3{kAreaMargin, 0.0f, kAreaMargin};
    area->max -= eng::Vec3{kAreaMargin, 0.0f, kAreaMargin};
    area->min.x = std::min(area->min.x, fighter.x);
    area->max.x = std::max(area->max.x, fighter.x);
    area->min.z = std::min(area->min.z, fighter.z);
    area->max.z = std::max(area->max.z, fighter.z);
    return walk_;
}

bool EnemyAI::spotInside(eng::Vec3 spot, const eng::Vec3& fighter) const {
    const auto& area = walkable(fighter);
    return !area || (spot.x >= area->min.x && spot.x <= area->max.x);
}

void EnemyAI::pickAttackSide(const eng::Vec3& me, const eng::Vec3& tp, bool other) {
    EnemyManager& roster = world().service<EnemyManager>();
    float side = me.x >= tp.x ? 1.0f : -1.0f;
    if (other) {
        side = -attackSide_;
    }
    const float reach = kind.reach;
    auto usable = [&](float s) {
        const eng::Vec3 spot{tp.x + s * reach, me.y, tp.z};
        return spotInside(spot, tp) && !roster.sideTaken(this, s);
    };
    if (!usable(side) && usable(-side)) {
        side = -side;
    }
    attackSide_ = side;
    spotSince_ = ownSeconds();
    bestSpotDistance_ = 1e9f;
}

void EnemyAI::think() {
    thinking_ = true;
    areaKnown_ = false;
    decide();
    thinking_ = false;
}

void EnemyAI::decide() {
    auto* body = object().get<eng::Body>();
    auto* a = anim();
    if (!body) {
        return;
    }
    const UNITSTATE st = state();
    if (!free(st)) {
        return;
    }
    EnemyManager& roster = world().service<EnemyManager>();
    eng::Object* t = target();
    if (!aiEnabled_ || (roster.held() && !loose) || roster.playerDead() || !t) {
        standDown(st, a);
        return;
    }
    const double now = ownSeconds();
    const eng::Vec3 me = object().position();
    const eng::Vec3 tp = t->position();
    const float dx = tp.x - me.x;
    const float dz = tp.z - me.z;
    turnTowards(now, dx >= 0.0f ? DIRECTION::Left : DIRECTION::Right);

    // Guard for a moment when the fighter is close, now and then.
    if (st == UNITSTATE::DEFEND && guarding(now, a)) {
        return;
    }

    bool token = roster.hasToken(this);
    if (now >= rethinkAt_ && rethink(now, me, tp, dx, a, token)) {
        return;
    }

    if (behaviour_ && behaviour_->act(*this, {now, me, tp, token})) {
        return;
    }
    const eng::Vec3 goal = goalFor(now, me, tp, token);
    const bool inReach = std::fabs(std::fabs(dx) - kind.reach) < 0.3f && std::fabs(dz) < depthTolerance;
    if (token && inReach && now >= nextAttackAt_ && (behaviour_ || !attacks.empty())) {
        hold(a);
        if (behaviour_) {
            behaviour_->attack(*this);
        } else {
            const auto& choice = attacks[static_cast<std::size_t>(
                world().random().range(0, static_cast<int>(attacks.size())))];
            strike(choice);
        }
        return;
    }
    walkTowards(goal, me, a);
}

// A kind slow on its feet (a shield carrier) turns round only once the fighter has been behind it a
// moment: long enough for a blow in its back.
void EnemyAI::turnTowards(double now, DIRECTION want) {
    const double delay = behaviour_ ? behaviour_->turnDelay() : 0.0;
    if (want == currentDirection || delay <= 0.0) {
        turnSince_ = -1.0;
        TurnToDir(want);
        return;
    }
    if (turnSince_ < 0.0) {
        turnSince_ = now;
    }
    if (now - turnSince_ >= delay) {
        turnSince_ = -1.0;
        TurnToDir(want);
    }
}

// Nothing to go for (the fight held, the fighter down or gone): stand and wait.
void EnemyAI::standDown(UNITSTATE st, UnitAnimator* a) {
    if (st == UNITSTATE::WALK) {
        setState(UNITSTATE::IDLE);
    }
    if (a) {
        a->SetAnimatorBool(UnitAnimator::walkParam(), false);
    }
    hold(a);
}

// Whether the guard still holds; once it is over the unit stands idle again.
bool EnemyAI::guarding(double now, UnitAnimator* a) {
    if (now < guardUntil_) {
        hold(a);
        return true;
    }
    setState(UNITSTATE::IDLE);
    if (a) {
        a->SetAnimatorBool(UnitAnimator::defendParam(), false);
    }
    return false;
}

// Every little while: take a free token, or raise the guard now and then (then true).
bool EnemyAI::rethink(double now, const eng::Vec3& me, const eng::Vec3& tp, float dx, UnitAnimator* a,
                      bool& token) {
    EnemyManager& roster = world().service<EnemyManager>();
    rethinkAt_ = now + 0.3;
    if (!token && now >= tokenAgainAt_ && roster.takeToken(this)) {
        token = true;
        triedOtherSide_ = false;
        pickAttackSide(me, tp, false);
    }
    if (kind.defendChance > 0.0f && std::fabs(dx) < kind.reach + 0.6f &&
        world().random().range(0.0f, 1.0f) < kind.defendChance * 0.5f) {
        setState(UNITSTATE::DEFEND);
        guardUntil_ = now + 0.8;
        if (a) {
            a->SetAnimatorBool(UnitAnimator::defendParam(), true);
        }
        hold(a);
        return true;
    }
    return false;
}

// Where to go: the attack spot while it holds a token (which it may give up here), otherwise
// its waiting place; inside the walkable area either way.
eng::Vec3 EnemyAI::goalFor(double now, const eng::Vec3& me, const eng::Vec3& tp, bool& token) {
    eng::Vec3 goal{tp.x, me.y, tp.z};
    if (token) {
        // The attack spot: beside the fighter at this kind's reach, on the side picked with the
        // token. A spot past the level's edge, or one not reached in time (a wall, another enemy
        // in the way), is given up for the other side; after that the token goes back.
        goal.x = tp.x + attackSide_ * kind.reach;
        const float toSpot = glm::length(eng::Vec2{goal.x - me.x, goal.z - me.z});
        if (toSpot < bestSpotDistance_ - 0.1f) {
            bestSpotDistance_ = toSpot;
            progressAt_ = now;
        }
        const bool near = toSpot < 0.35f;
        const bool stalled = !near && now - std::max(spotSince_, progressAt_) > kStallTime;
        if (!spotInside(goal, tp) || stalled) {
            if (!triedOtherSide_) {
                triedOtherSide_ = true;
                pickAttackSide(me, tp, true);
                goal.x = tp.x + attackSide_ * kind.reach;
            } else {
                giveUpToken();
                token = false;
            }
        }
    }
    if (!token) {
        // Waiting: a place of its own on a ring around the fighter, both sides and in depth.
        goal = world().service<EnemyManager>().waitSpot(this, tp);
        goal.y = me.y;
        // A place past the edge (the fighter against a wall) is taken on the fighter's other side,
        // not squeezed against the fighter.
        if (!spotInside(goal, tp)) {
            goal.x = tp.x - (goal.x - tp.x);
        }
        // A kind that fights from afar waits afar too.
        if (const float far = behaviour_ ? behaviour_->keepAway() : 0.0f; std::fabs(goal.x - tp.x) < far) {
            goal.x = tp.x + (goal.x >= tp.x ? far : -far);
        }
    }
    if (const auto& area = walkable(tp)) {
        goal.x = std::clamp(goal.x, area->min.x, area->max.x);
        goal.z = std::clamp(goal.z, area->min.z, area->max.z);
    }
    return goal;
}

// Towards the goal at walking pace, keeping clear of the others.
void EnemyAI::walkTowards(const eng::Vec3& goal, const eng::Vec3& me, UnitAnimator* a) {
    eng::Vec3 d{goal.x - me.x, 0.0f, goal.z - me.z};
    const float dist = glm::length(d);
    eng::Vec3 v{0.0f};
    if (dist > 0.15f) {
        v = d / dist * (kind.walkSpeed * std::min(1.0f, dist * 2.0f));
    }
    // Keep clear of the others: no two stand closer than about the width of a body and a hand.
    v += world().service<EnemyManager>().separation(this) * kind.walkSpeed;
    const float speed = glm::length(v);
    if (speed > kind.walkSpeed * 1.2f) {
        v *= kind.walkSpeed * 1.2f / speed;
    }
    if (a && a->pushing()) {
        return;
    }
    if (glm::length(v) > 0.2f) {
        SetVelocity({v.x, velocityTarget().y, v.z});
        setState(UNITSTATE::WALK);
        if (a) {
            a->SetAnimatorBool(UnitAnimator::walkParam(), true);
        }
    } else {
        hold(a);
        setState(UNITSTATE::IDLE);
        if (a) {
            a->SetAnimatorBool(UnitAnimator::walkParam(), false);
        }
    }
}
