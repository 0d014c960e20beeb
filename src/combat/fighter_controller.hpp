#pragma once

#include "brawler/unit.hpp"
#include "brawler/weapon_record.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/physics.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "state/keys.hpp"
#include "state/records.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UnitAnimator;
class HealthSystem;
class FighterAttacks;
class FighterHits;
class FighterWeapons;
class FighterDeath;
class FighterMoves;
class FighterCombo;
class FighterGrab;

// The player's fighter: its configuration and working state, set-up, input subscription, the
// per-frame, physics-step and after-frame steps, the guard, velocity, turning and the
// end-of-action step. Its roles are components of their own on the same object, which it adds
// when it is created: attacks and combos (FighterAttacks), blows taken and knockdown
// (FighterHits), weapons (FighterWeapons), death and revive (FighterDeath). The operations of
// the roles are also reachable here by their names. Velocity changes wait in fixedVelocity for
// the next physics step.
class PlayerCombat final : public eng::Component, public Damageable, public UnitControl, public Striker {
public:
    eng::ObjectRef weaponBone;
    eng::Ref<UnitAnimator> animator;
    eng::Ref<UnitState> playerState;
    eng::Ref<eng::Body> rb;
    float hitZRange = 2.0f;
    std::int32_t attackNum = -1;
    std::vector<DamageObjectPtr> PunchCombo;
    std::vector<DamageObjectPtr> KickCombo;
    DamageObjectPtr JumpKickData;
    DamageObjectPtr GroundPunchData;
    DamageObjectPtr GroundKickData;
    DamageObjectPtr RunningPunch;
    DamageObjectPtr RunningKick;
    DamageObjectPtr lastAttack;
    bool blockAttacksFromBehind = false;
    bool comboContinueOnHit = true;
    bool resetComboChainOnChangeCombo = false;
    bool invulnerableDuringJump = false;
    float hitRecoveryTime = 0.4f;
    float hitThreshold = 0.2f;
    float hitKnockBackForce = 1.5f;
    float GroundAttackDistance = 1.5f;
    std::int32_t knockdownHitCount = 3;
    float KnockdownTimeout = 0.0f;
    float KnockdownUpForce = 5.0f;
    float KnockbackForce = 4.0f;
    float KnockdownStandUpTime = 0.8f;
    std::string knockdownVoiceSFX;
    std::string hitVoiceSFX;
    std::string deathVoiceSFX;
    std::string defenceHitSFX;
    std::string dropSFX;
    DIRECTION currentDirection = static_cast<DIRECTION>(0);
    eng::ObjectRef itemInRange;
    WeaponPtr currentWeapon;
    bool continuePunchCombo = false;
    bool continueKickCombo = false;
    // Game time in seconds; double so that long sessions keep their precision.
    double lastAttackTime = 0.0;
    bool targetHit = false;
    std::int32_t hitKnockDownCount = 0;
    std::int32_t hitKnockDownResetTime = 2;
    double LastHitTime = 0.0;
    bool isDead = false;
    std::int32_t EnemyLayer = -1;
    std::int32_t DestroyableObjectLayer = -1;
    std::int32_t EnvironmentLayer = -1;
    eng::LayerMask HitLayerMask = 0;
    bool isGrounded = false;
    eng::Vec3 fixedVelocity{0.0f};
    bool updateVelocity = false;
    std::string lastAttackInput;
    DIRECTION lastAttackDirection = static_cast<DIRECTION>(0);
    eng::Ref<HealthSystem> healthSystem;
    std::vector<UNITSTATE> AttackStates;
    std::vector<UNITSTATE> HitableStates;
    std::vector<UNITSTATE> DefendStates;
    std::vector<UNITSTATE> MovementStates;
    // Seconds after a revive (and after the crowd is let loose again) in which no blow lands.
    float reviveGraceTime = 2.0f;
    // Up from a knockdown, no blow lands for this long: no one is floored again while standing.
    float wakeUpGraceTime = 0.5f;

    // The moves beyond the two buttons' combos. The special spins, hits all round and knocks
    // down; it costs this share of the maximum health, which turns recoverable.
    DamageObjectPtr SpecialData;
    float specialCostShare = 0.12f;
    // Of every blow landed while health is recoverable, this share of its damage comes back.
    float recoverShare = 0.5f;
    // The dodge: a step in depth at this speed, untouchable for the first part, then a short
    // recovery; a blow started within the counter window after it deals counterBonus times more.
    float dodgeSpeed = 6.0f;
    float dodgeInvulnerableTime = 0.25f;
    float dodgeRecoveryTime = 0.15f;
    float dodgeCooldown = 0.6f;
    float counterWindow = 0.5f;
    float counterBonus = 1.5f;
    // Blows landed no further apart than this make one combo.
    float comboGap = 1.5f;
    // Holding an enemy: knees, the throw, and how long a held enemy takes to break free.
    DamageObjectPtr KneeData;
    DamageObjectPtr ThrowData;
    std::int32_t kneesPerHold = 3;
    float grabReach = 1.0f;
    float holdTime = 1.5f;

    PlayerCombat();

    // Part of the unit seam.
    void SetVelocity(eng::Vec3 velocity) override;
    eng::Vec3 velocityTarget() const override;
    DIRECTION facing() const override { return currentDirection; }
    void TurnToDir(DIRECTION dir) override;
    bool IsGrounded() const;
    void Ready();
    void Defend(bool defend);
    void OnDirectionInputEvent(eng::Vec2 inputVector, bool doubleTapActive);

    // Attacks and combos.
    void OnInputEvent(const std::string& action, BUTTONSTATE buttonState);
    void doAttack(const DamageObjectPtr& damageObject, UNITSTATE state, const std::string& inputAction);
    bool NearbyEnemyDown() const;
    eng::Routine JumpKickInProgress();

    // Blows.
    void CheckForHit();
    void Hit(DamageObjectPtr d) override;
    void Defend(const DamageObjectPtr& d);
    bool isFacingTarget(const eng::Object* g) const;
    void UpdateHitCounter();
    eng::Routine KnockDownSequence(eng::ObjectRef inflictor);

    // Weapons.
    void ItemInRange(eng::Object* item);
    void ItemOutOfRange(eng::Object* item);
    void interactWithItem();
    void pickupItem();
    void equipWeapon(const WeaponPtr& weapon);
    void useCurrentWeapon();
    eng::Routine destroyCurrentWeapon(float delay);
    WeaponPtr GetCurrentWeapon() const { return currentWeapon; }

    // The special, the dodge and holding (FighterMoves, FighterGrab).
    bool Special();
    bool Dodge();
    // Whether no blow lands now: the special is spinning or the dodge's first moments run.
    bool untouchable() const;
    // The health the special would cost now.
    std::int32_t specialCost() const;
    // The enemy held, if any.
    eng::Object* held() const;

    // The combo (FighterCombo): the running count (0 once the chain has lapsed) and the best of
    // the level.
    std::int32_t combo() const;
    std::int32_t bestCombo() const;
    void BlowLanded(eng::Object& struck, const DamageObject& d) override;

    // Death and revive.
    void Death();
    void Deathbytime();
    void Revive();
    // Whether the grace after a revive still holds.
    bool inGrace() const;
    eng::Routine levelfailed();
    eng::Routine levelfailedbytime();

    // The operations the roles start and schedule here, each declared once; the routines that
    // take arguments keep just their names.
    static constexpr eng::DelayedOp<PlayerCombat> kReady{messages::Ready.name, &PlayerCombat::Ready};
    static constexpr eng::DelayedOp<PlayerCombat> kPickupItem{"pickupItem", &PlayerCombat::pickupItem};
    static constexpr eng::RoutineOp<PlayerCombat> kJumpKickInProgress{"JumpKickInProgress",
                                                                      &PlayerCombat::JumpKickInProgress};
    static constexpr eng::RoutineOp<PlayerCombat> kLevelfailed{"levelfailed", &PlayerCombat::levelfailed};
    static constexpr eng::RoutineOp<PlayerCombat> kLevelfailedbytime{"levelfailedbytime",
                                                                     &PlayerCombat::levelfailedbytime};
    static constexpr std::string_view kKnockDownSequence = "KnockDownSequence";
    static constexpr std::string_view kDestroyCurrentWeapon = "destroyCurrentWeapon";

    UNITSTATE state() const;
    // The hit box of an attack for a facing: its centre and half extents.
    void hitBox(const DamageObject& d, DIRECTION facing, eng::Vec3& center, eng::Vec3& half) const;

    const eng::MethodTable* methods() const override;
    // The physics-step hand-over, for tests that check it without running a step.
    void onPhysicsStepForTest() { onPhysicsStep(); }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onAfterFrame() override;

private:
    friend class FighterAttacks;
    friend class FighterHits;
    friend class FighterWeapons;
    friend class FighterDeath;
    friend class FighterMoves;
    friend class FighterCombo;
    friend class FighterGrab;

    template <class R>
    R* role();
    void setState(UNITSTATE s);
    void stop() { SetVelocity(eng::Vec3{0.0f}); }
    bool in(const std::vector<UNITSTATE>& set, UNITSTATE s) const;
    static bool configured(const DamageObjectPtr& d) { return d && !d->animTrigger.empty(); }
    void weaponStruck();
    void play(const std::string& sfx, eng::Vec3 at) const;
    eng::Vec3 keepPlaceInArea();

    double graceUntil_ = -1.0;
    // Where the last physics step left the fighter, to undo a push-apart past the fight's edge.
    std::optional<eng::Vec3> stepFrom_;
    FighterAttacks* attacks_ = nullptr;
    FighterHits* hits_ = nullptr;
    FighterWeapons* weapons_ = nullptr;
    FighterDeath* death_ = nullptr;
    FighterMoves* moves_ = nullptr;
    FighterCombo* combo_ = nullptr;
    FighterGrab* grab_ = nullptr;
    std::uint64_t actionSub_ = 0;
    std::uint64_t directionSub_ = 0;
    bool subscribed_ = false;
};
