/*
 * Turns button events into attacks, and attacks into hits. OnInputEvent tries the situational
 * rules first and the combos after them; an attack chosen by either goes through doAttack, which
 * sets the state and records the attack in the shared PlayerCombat. The hit checks work from that
 * record later: CheckForHit once per call, JumpKickInProgress frame by frame while the jump kick
 * lasts.
 */
#include "combat/fighter_attacks.hpp"

#include "brawler/camera_shake.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/unit_animator.hpp"
#include "combat/fighter_controller.hpp"
#include "combat/fighter_moves.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <vector>

void FighterAttacks::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    PlayerCombat& pc = core();
    const UNITSTATE st = pc.state();
    if (!pc.in(pc.AttackStates, st) || pc.isDead) {
        return;
    }
    const Press in{st, buttonState == BUTTONSTATE::PRESS, action == actions::Punch, action == actions::Kick,
                   pc.isGrounded};
    if (situationalAttack(in)) {
        return;
    }
    if (pc.resetComboChainOnChangeCombo && action != pc.lastAttackInput) {
        // -1 stands just before the first entry: whether the next blow continues (-1 + 1) or
        // restarts, it gets index 0.
        pc.attackNum = -1;
    }
    comboAttack(in);
}

// The attacks the moment calls for: on the run, with an item or weapon at hand, on a lying
// enemy. Whether one of them took the press.
bool FighterAttacks::situationalAttack(const Press& in) {
    // The order of the rules is their priority. A rule that matches takes the press even when its
    // attack is not configured, so the press never falls through to a combo.
    PlayerCombat& pc = core();
    const UNITSTATE st = in.state;
    const bool press = in.press;
    const bool punch = in.punch;
    const bool kick = in.kick;
    const bool grounded = in.grounded;

    if (punch && press && st == UNITSTATE::RUN && grounded) {
        if (UnitAnimator* a = pc.animator.get()) {
            a->SetAnimatorBool(std::string(anim::Run), false);
        }
        if (pc.configured(pc.RunningPunch)) {
            doAttack(pc.RunningPunch, UNITSTATE::ATTACK, "Punch");
        }
        return true;
    }
    if (kick && press && st == UNITSTATE::RUN && grounded) {
        if (UnitAnimator* a = pc.animator.get()) {
            a->SetAnimatorBool(std::string(anim::Run), false);
        }
        if (pc.configured(pc.RunningKick)) {
            doAttack(pc.RunningKick, UNITSTATE::ATTACK, "Kick");
        }
        return true;
    }
    // Picking up needs empty hands; with a weapon held, the same press swings it, even beside an
    // item.
    if (punch && press && pc.itemInRange && grounded && !pc.currentWeapon) {
        pc.interactWithItem();
        return true;
    }
    if (punch && press && grounded && pc.currentWeapon) {
        pc.useCurrentWeapon();
        return true;
    }
    // During a punch this rule is passed over, so the press can still queue the next blow of the
    // combo. The enemy search stands last and runs only when the cheaper tests pass.
    if (punch && press && st != UNITSTATE::PUNCH && grounded && NearbyEnemyDown()) {
        if (pc.configured(pc.GroundPunchData)) {
            doAttack(pc.GroundPunchData, UNITSTATE::GROUNDPUNCH, "Punch");
        }
        return true;
    }
    if (kick && press && st != UNITSTATE::KICK && grounded && NearbyEnemyDown()) {
        if (pc.configured(pc.GroundKickData)) {
            doAttack(pc.GroundKickData, UNITSTATE::GROUNDKICK, "Kick");
        }
        return true;
    }
    return false;
}

// The punch and kick combos, and the kick in the air.
void FighterAttacks::comboAttack(const Press& in) {
    PlayerCombat& pc = core();
    const UNITSTATE st = in.state;
    const bool press = in.press;
    const bool punch = in.punch;
    const bool kick = in.kick;
    const bool grounded = in.grounded;

    const double now = ownSeconds();
    // Whether the next blow follows the last one. With a duration of 0.5 s and a comboResetTime of
    // 0.3 s, an attack begun at 10.0 can be continued until just before 10.8. In a combo of three,
    // indexes 0 and 1 lead on and index 2 restarts at 0. The size is made signed before the
    // subtraction, so an empty combo gives -1 and never continues.
    auto continues = [&](const std::vector<DamageObjectPtr>& combo, bool buffered) {
        return pc.lastAttack &&
               now < pc.lastAttackTime + static_cast<double>(pc.lastAttack->duration) +
                         static_cast<double>(pc.lastAttack->comboResetTime) &&
               !buffered && pc.attackNum < static_cast<std::int32_t>(combo.size()) - 1;
    };
    // A restart sets attackNum to 0 even for an empty combo, so the index is checked here and may
    // yield null.
    auto entry = [&](const std::vector<DamageObjectPtr>& combo) -> DamageObjectPtr {
        if (pc.attackNum < 0 || pc.attackNum >= static_cast<std::int32_t>(combo.size())) {
            return nullptr;
        }
        return combo[static_cast<std::size_t>(pc.attackNum)];
    };
    if (punch && press && st != UNITSTATE::PUNCH && st != UNITSTATE::KICK && grounded) {
        pc.attackNum = continues(pc.PunchCombo, pc.continuePunchCombo) ? pc.attackNum + 1 : 0;
        const DamageObjectPtr d = entry(pc.PunchCombo);
        if (pc.configured(d)) {
            doAttack(d, UNITSTATE::PUNCH, "Punch");
        }
        return;
    }
    // A press during a punch starts nothing; it only leaves a mark that another punch is wanted.
    // Clearing the kick's mark keeps one kind of follow-up pending at a time. On the last punch no
    // mark is set.
    if (punch && press && st == UNITSTATE::PUNCH && !pc.continuePunchCombo && grounded &&
        pc.attackNum < static_cast<std::int32_t>(pc.PunchCombo.size()) - 1) {
        pc.continuePunchCombo = true;
        pc.continueKickCombo = false;
        return;
    }
    // In the air both buttons give the same kick. doAttack sets the JUMPKICK state, which the
    // routine's loop needs in order to keep running.
    if ((punch || kick) && press && !grounded) {
        if (pc.configured(pc.JumpKickData)) {
            doAttack(pc.JumpKickData, UNITSTATE::JUMPKICK, "Kick");
            pc.startRoutine(PlayerCombat::kJumpKickInProgress);
        }
        return;
    }
    if (kick && press && st != UNITSTATE::PUNCH && st != UNITSTATE::KICK && grounded) {
        pc.attackNum = continues(pc.KickCombo, pc.continueKickCombo) ? pc.attackNum + 1 : 0;
        // An entry that is missing does nothing; one without a trigger still runs its time.
        if (const DamageObjectPtr d = entry(pc.KickCombo)) {
            doAttack(d, UNITSTATE::KICK, "Kick");
        }
        return;
    }
    if (kick && press && st == UNITSTATE::KICK && !pc.continueKickCombo && grounded &&
        pc.attackNum < static_cast<std::int32_t>(pc.KickCombo.size()) - 1) {
        pc.continueKickCombo = true;
        pc.continuePunchCombo = false;
    }
}

// Starts an attack, or does nothing for null. From counterOf on, the record in use may be another
// than the one passed in, and its trigger, force and duration are the ones that apply.
void FighterAttacks::doAttack(const DamageObjectPtr& attack, UNITSTATE st, const std::string& inputAction) {
    PlayerCombat& pc = core();
    if (!attack) {
        return;
    }
    // Right after a dodge, the blow is a counter.
    const DamageObjectPtr damageObject = pc.moves_ ? pc.moves_->counterOf(attack, st) : attack;
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorTrigger(damageObject->animTrigger);
    }
    pc.setState(st);
    pc.lastAttack = damageObject;
    pc.lastAttack->inflictor = object().ref();
    // Taken from the same clock that comboAttack compares with, so both must change together.
    pc.lastAttackTime = ownSeconds();
    pc.lastAttackInput = inputAction;
    // Kept apart from currentDirection so that CheckForHit strikes the way the attack began, even
    // if the fighter has turned since.
    pc.lastAttackDirection = pc.currentDirection;
    pc.TurnToDir(pc.currentDirection);
    // In the air the stop is left out. On the ground it comes before the forward push, which it
    // could otherwise cancel.
    if (pc.isGrounded) {
        pc.stop();
    }
    if (damageObject->forwardForce > 0.0f) {
        if (UnitAnimator* a = pc.animator.get()) {
            a->AddForce(damageObject->forwardForce);
        }
    }
    // A jump kick schedules no kReady: its duration does not decide when it ends.
    if (st != UNITSTATE::JUMPKICK) {
        pc.invoke(PlayerCombat::kReady, damageObject->duration);
    }
}

// Only the nearest faced enemy within GroundAttackDistance decides. With one standing at 0.8 and
// one lying at 1.0, the answer is false.
bool FighterAttacks::NearbyEnemyDown() const {
    PlayerCombat& pc = core();
    const float x = object().position().x;
    EnemyAI* nearest = nullptr;
    float best = 0.0f;
    for (EnemyAI* e : world().service<EnemyManager>().activeEnemies()) {
        const float ex = e->object().position().x;
        // Left is towards greater x in this world. An enemy at exactly the fighter's x is not
        // faced.
        const bool faced = (ex > x && pc.currentDirection == DIRECTION::Left) ||
                           (ex < x && pc.currentDirection == DIRECTION::Right);
        if (!faced) {
            continue;
        }
        const float d = glm::distance(e->object().position(), object().position());
        if (d < pc.GroundAttackDistance && (!nearest || d < best)) {
            nearest = e;
            best = d;
        }
    }
    return nearest && nearest->state() == UNITSTATE::KNOCKDOWNGROUNDED;
}

eng::Routine FighterAttacks::JumpKickInProgress() {
    PlayerCombat& pc = core();
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorBool(std::string(anim::JumpKickActive), true);
    }
    // Objects already met in this kick. The box is tested every frame, so without the list one
    // kick would strike the same target again and again.
    std::vector<eng::ObjectRef> struck;
    co_await eng::waitSeconds(0.1);
    while (pc.state() == UNITSTATE::JUMPKICK) {
        if (pc.lastAttack) {
            eng::Vec3 c;
            eng::Vec3 h;
            pc.hitBox(*pc.lastAttack, pc.currentDirection, c, h);
            // Holding the pointer here keeps this frame's hits on one record, even if
            // pc.lastAttack is replaced meanwhile.
            const DamageObjectPtr attack = pc.lastAttack;
            for (eng::Collider* col : world().physics().overlapBox(c, h, pc.HitLayerMask)) {
                eng::Object& o = col->object();
                if (std::find(struck.begin(), struck.end(), o.ref()) != struck.end()) {
                    continue;
                }
                // Noted before the Damageable test, so objects that cannot be hurt are skipped on
                // later frames too.
                struck.push_back(o.ref());
                if (Damageable* dmg = damageableOf(o)) {
                    dmg->Hit(attack);
                    CameraShake::ShakeMainCamera(world(), 0.1f);
                }
            }
        }
        co_await eng::nextFrame();
    }
}

// Nothing is remembered between calls, so a second call during one attack strikes the same targets
// again.
void FighterAttacks::CheckForHit() {
    PlayerCombat& pc = core();
    if (!pc.lastAttack) {
        return; // a hit frame before any attack has started
    }
    const DamageObjectPtr attack = pc.lastAttack;
    eng::Vec3 c;
    eng::Vec3 h;
    pc.hitBox(*attack, pc.lastAttackDirection, c, h);
    const std::vector<eng::Collider*> found = world().physics().overlapBox(c, h, pc.HitLayerMask);
    std::vector<eng::ObjectRef> objects;
    objects.reserve(found.size());
    for (eng::Collider* col : found) {
        objects.push_back(col->object().ref());
    }
    // A blow may destroy what it strikes: go by handles, not pointers.
    for (const eng::ObjectRef& r : objects) {
        if (eng::Object* o = r.get()) {
            if (Damageable* d = damageableOf(*o)) {
                d->Hit(attack);
                pc.targetHit = true;
            }
        }
    }
    if (found.empty()) {
        pc.targetHit = false;
    }
    // Runs once per check, however many targets the swing struck.
    if (pc.lastAttackInput == "WeaponAttack" && pc.targetHit) {
        pc.weaponStruck();
    }
}

const eng::MethodTable* FighterAttacks::methods() const {
    // Built on the first call and shared by all instances, as it binds the member function and not
    // an object.
    static const eng::MethodTable t =
        eng::Methods<FighterAttacks>().handle(messages::CheckForHit, &FighterAttacks::CheckForHit).build();
    return &t;
}
