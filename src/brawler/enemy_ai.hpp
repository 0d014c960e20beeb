#pragma once

#include "brawler/enemy_behaviour.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
#include "engine/component.hpp"
#include "engine/physics.hpp"
#include "engine/routine.hpp"
#include "engine/world.hpp"
#include "state/records.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What sets one kind of enemy apart.
struct EnemyKind {
    std::string name = "thug";
    std::int32_t health = 60;
    std::int32_t damage = 8;
    float walkSpeed = 1.8f;
    float attackInterval = 1.6f;   // seconds between attacks, before aggression
    float aggression = 0.5f;       // 0..1: shorter waits, closer stand-off
    float defendChance = 0.0f;     // chance to raise the guard when the fighter is close
    float reach = 1.3f;            // distance from the fighter at which it strikes
    float guardBreakChance = 0.0f; // chance that a blow cannot be blocked
    // What the fighter may do with one: lift and juggle it (a light one), take hold of it from in
    // front or from behind; whether it meets every blow from the front with its guard, and
    // whether a single light blow staggers it (super armour: it does not).
    bool light = true;
    bool grabbableFromFront = true;
    bool grabbableFromBehind = true;
    bool blocksFromFront = false;
    bool superArmour = false;
    // Seconds of its wind-up pose before a blow lands (a heavy blow takes longer and glints).
    float windUp = 0.3f;
    // A boss's own name (on its health bar and its banner); empty for the crowd.
    std::string title;
};

class EnemyBehaviour;

// How far an enemy's wind-up has gone: what a player reads before the blow.
enum class Telegraph { None, Light, Heavy, GuardBreak };

// An enemy: walks up to the fighter inside the fight area, keeps its distance while others
// attack, strikes through the fighter's Hit, and takes the fighter's blows.
class EnemyAI final : public eng::Component, public Damageable, public UnitControl {
public:
    EnemyKind kind;
    std::vector<DamageObjectPtr> attacks;
    float depthTolerance = 0.35f;
    float hitRecoveryTime = 0.5f;
    float knockdownLieTime = 1.2f;
    float standUpTime = 0.8f;
    // Up from a knockdown, no blow lands for this long: no one is floored again while standing.
    float wakeUpGraceTime = 0.5f;
    float knockdownUpForce = 5.0f;
    float hitZRange = 1.0f;
    // Blocked blows in a row after which the next one goes through the guard, whatever the kind.
    int guardBreakAfter = 3;
    std::string hitVoiceSFX;
    std::string deathSFX;
    std::string defendSFX;
    DIRECTION currentDirection = DIRECTION::Right;

    UNITSTATE state() const;
    // The side of the fighter its attack spot is on, while it holds a token.
    float attackSide() const { return attackSide_; }
    bool dead() const { return state() == UNITSTATE::DEATH; }
    bool AIEnabled() const { return aiEnabled_; }
    void setAIEnabled(bool on);

    // Damageable
    void Hit(DamageObjectPtr d) override;
    // UnitControl
    void SetVelocity(eng::Vec3 v) override;
    eng::Vec3 velocityTarget() const override;
    DIRECTION facing() const override { return currentDirection; }
    void TurnToDir(DIRECTION dir) override;

    // The death step: counts the kill first, then the template's handling.
    void Death();

    // Called in by a boss: extra to the level's count of enemies.
    bool helper = false;
    // Let loose by a script: fights while the roster holds the others.
    bool loose = false;
    // Whether the fighter at `by` may take hold of it (its kind's rules, by the side it stands on).
    bool grabbableBy(const eng::Object& by) const;
    // What its wind-up shows now (None when it is not winding up).
    Telegraph telegraph() const { return telegraph_; }

    // For the kinds' behaviours: the steps of a turn of their own.
    void strike(DamageObjectPtr a);
    void setState(UNITSTATE s);
    UnitAnimator* anim() const;
    eng::Object* target() const;
    bool facesObject(const eng::Object& o) const;
    void hold(UnitAnimator* a);
    void setTelegraph(Telegraph t) { telegraph_ = t; }
    // The turn is over: the token goes back and the next attack waits its interval.
    void endTurn();
    // Runs a behaviour's routine as the enemy's own attack, which a blow or a knockdown stops.
    void runAttack(eng::Routine r);
    EnemyBehaviour* behaviour() const { return behaviour_; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    friend class EnemyManager;
    friend class EnemyReactions;
    // Where the roster's index of the crowd last put this enemy: which taking of the crowd and
    // which ring, and its place in each (and in the order on x); the roster's to write, so that
    // it finds an enemy's entry without a search.
    mutable std::uint64_t standingStamp_ = 0;
    mutable std::uint32_t standingIndex_ = 0;
    mutable std::uint64_t ringStamp_ = 0;
    mutable std::uint32_t ringIndex_ = 0;
    mutable std::uint64_t xRankStamp_ = 0;
    mutable std::uint32_t xRank_ = 0;
    mutable UnitState* unitState_ = nullptr;
    mutable eng::KeptFind target_;
    mutable KeptAnimator anim_;
    EnemyBehaviour* behaviour_ = nullptr;
    Telegraph telegraph_ = Telegraph::None;
    void think();
    void decide();
    // The steps of think (enemy_ai_think.cpp).
    void standDown(UNITSTATE st, UnitAnimator* a);
    bool guarding(double now, UnitAnimator* a);
    bool rethink(double now, const eng::Vec3& me, const eng::Vec3& tp, float dx, UnitAnimator* a,
                 bool& token);
    eng::Vec3 goalFor(double now, const eng::Vec3& me, const eng::Vec3& tp, bool& token);
    void walkTowards(const eng::Vec3& goal, const eng::Vec3& me, UnitAnimator* a);
    void turnTowards(double now, DIRECTION want);
    double turnSince_ = -1.0;
    // A cut-short turn: the behaviour lets go and the wind-up is over.
    void interrupt();
    // Whether super armour takes the blow without a stagger (then it has taken its health).
    bool armoured(const DamageObject& d);
    bool blocked(const DamageObject& d, const eng::Object* from);
    eng::Routine attackRoutine(DamageObjectPtr a);
    // The blow as swung: a guard-breaking copy now and then, so that a raised guard is no wall.
    DamageObjectPtr swing(const DamageObjectPtr& a);
    eng::Routine recoverRoutine(double seconds);
    eng::Routine knockdownRoutine(eng::ObjectRef from, float force);
    eng::Routine groundHitRoutine();
    // The routines by the names they run under; those that take arguments keep just the name.
    static constexpr std::string_view kAttack = "attack";
    // No blow comes quicker than a player can see it coming.
    static constexpr double kShortestWindUp = 0.3;
    static constexpr std::string_view kRecover = "recover";
    static constexpr std::string_view kKnockdown = "knockdown";
    static constexpr eng::RoutineOp<EnemyAI> kGroundHit{"groundhit", &EnemyAI::groundHitRoutine};
    const std::optional<eng::Aabb>& walkable(const eng::Vec3& fighter) const;
    bool spotInside(eng::Vec3 spot, const eng::Vec3& fighter) const;
    void pickAttackSide(const eng::Vec3& me, const eng::Vec3& fighter, bool other);
    void giveUpToken();

    bool aiEnabled_ = true;
    bool registered_ = false;
    // The fight area's bounds as the think under way found them.
    bool thinking_ = false;
    mutable bool areaKnown_ = false;
    mutable std::optional<eng::Aabb> areaNow_;
    // What walkable last answered, and for which fighter's place: asked again in the same think
    // for the same place, it is the same.
    mutable bool walkKnown_ = false;
    mutable eng::Vec3 walkFighter_{0.0f};
    mutable std::optional<eng::Aabb> walk_;
    eng::Vec3 fixedVelocity_{0.0f};
    bool updateVelocity_ = false;
    double nextAttackAt_ = 0.0;
    int blockedInARow_ = 0;
    double guardUntil_ = 0.0;
    double wakeUntil_ = -1.0; // game seconds: up from a knockdown, no blow lands before
    double rethinkAt_ = 0.0;
    double tokenAgainAt_ = 0.0;
    // The side of the fighter (+1: world +X) of this token holder's attack spot, and how it goes.
    float attackSide_ = 1.0f;
    double spotSince_ = 0.0;
    double progressAt_ = 0.0;
    float bestSpotDistance_ = 1e9f;
    bool triedOtherSide_ = false;
};
