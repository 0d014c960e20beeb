#pragma once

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

// Whether the fighter can take hold of a kind: any way, only from the side it does not face, or never.
enum class GrabRule : std::int32_t { Any = 0, NotFromFront = 1, Never = 2 };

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
    GrabRule grab = GrabRule::Any; // whether the fighter can hold it
    bool light = true;             // a launching blow lifts it into the air (heavy kinds stand)
};

// An enemy: walks up to the fighter inside the fight area, keeps its distance while others
// attack, strikes through the fighter's Hit, and takes the fighter's blows.
class EnemyAI final : public eng::Component, public Damageable, public UnitControl {
public:
    // Enemies killed in this attempt; the level play manager zeroes it when a level starts.
    static inline std::int32_t enemiesdeathcount = 0;

    EnemyKind kind;
    std::vector<DamageObjectPtr> attacks;
    float depthTolerance = 0.35f;
    float hitRecoveryTime = 0.5f;
    float knockdownLieTime = 1.2f;
    float standUpTime = 0.8f;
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
    void setState(UNITSTATE s);
    UnitAnimator* anim() const;
    eng::Object* target() const;
    void think();
    void decide();
    // The steps of think (enemy_ai_think.cpp).
    void standDown(UNITSTATE st, UnitAnimator* a);
    bool guarding(double now, UnitAnimator* a);
    bool rethink(double now, const eng::Vec3& me, const eng::Vec3& tp, float dx, UnitAnimator* a,
                 bool& token);
    eng::Vec3 goalFor(double now, const eng::Vec3& me, const eng::Vec3& tp, bool& token);
    void walkTowards(const eng::Vec3& goal, const eng::Vec3& me, UnitAnimator* a);
    void strike(DamageObjectPtr a);
    eng::Routine attackRoutine(DamageObjectPtr a);
    // The blow as swung: a guard-breaking copy now and then, so that a raised guard is no wall.
    DamageObjectPtr swing(const DamageObjectPtr& a);
    eng::Routine recoverRoutine(double seconds);
    eng::Routine knockdownRoutine(eng::ObjectRef from, float force);
    eng::Routine groundHitRoutine();
    // The routines by the names they run under; those that take arguments keep just the name.
    static constexpr std::string_view kAttack = "attack";
    static constexpr std::string_view kRecover = "recover";
    static constexpr std::string_view kKnockdown = "knockdown";
    static constexpr eng::RoutineOp<EnemyAI> kGroundHit{"groundhit", &EnemyAI::groundHitRoutine};
    bool facesObject(const eng::Object& o) const;
    void hold(UnitAnimator* a);
    std::optional<eng::Aabb> walkable(const eng::Vec3& fighter) const;
    bool spotInside(eng::Vec3 spot, const eng::Vec3& fighter) const;
    void pickAttackSide(const eng::Vec3& me, const eng::Vec3& fighter, bool other);
    void giveUpToken();

    bool aiEnabled_ = true;
    bool registered_ = false;
    // The fight area's bounds as the think under way found them.
    bool thinking_ = false;
    mutable bool areaKnown_ = false;
    mutable std::optional<eng::Aabb> areaNow_;
    eng::Vec3 fixedVelocity_{0.0f};
    bool updateVelocity_ = false;
    double nextAttackAt_ = 0.0;
    int blockedInARow_ = 0;
    double guardUntil_ = 0.0;
    double rethinkAt_ = 0.0;
    double tokenAgainAt_ = 0.0;
    // The side of the fighter (+1: world +X) of this token holder's attack spot, and how it goes.
    float attackSide_ = 1.0f;
    double spotSince_ = 0.0;
    double progressAt_ = 0.0;
    float bestSpotDistance_ = 1e9f;
    bool triedOtherSide_ = false;
};
