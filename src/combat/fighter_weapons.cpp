/*
 * Carries a weapon from the street into the fighter's hand and through its swings until it breaks.
 * Pickups report themselves by message, interactWithItem starts the pickup, and the pickup's
 * answer leads back to equipWeapon. useCurrentWeapon then swings, weaponStruck handles a hit, and
 * destroyCurrentWeapon removes a worn-out weapon after its last swing. The item in reach and the
 * current weapon are kept on PlayerCombat, so the steps share them across delays.
 */
#include "combat/fighter_weapons.hpp"

#include "brawler/sound_player.hpp"
#include "brawler/unit_animator.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

// The latest item to report replaces an earlier one; one item is remembered at a time.
void FighterWeapons::ItemInRange(eng::Object* item) {
    PlayerCombat& pc = core();
    pc.itemInRange = item;
}

void FighterWeapons::ItemOutOfRange(eng::Object* item) {
    PlayerCombat& pc = core();
    // With two items in reach, the second has replaced the first. The first one leaving must not
    // clear the second, hence the comparison.
    if (item && pc.itemInRange.get() == item) {
        pc.itemInRange.reset();
    }
}

void FighterWeapons::interactWithItem() {
    PlayerCombat& pc = core();
    if (!pc.itemInRange) {
        return;
    }
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorTrigger(clips::Pickup);
    }
    pc.setState(UNITSTATE::PICKUPITEM);
    pc.stop();
    // The pickup comes at 0.2 seconds and the return to ready at 0.3, whatever the order of these
    // calls. A blow that gets past Hit's first checks in between cancels both, and the item stays
    // where it is.
    pc.invoke(PlayerCombat::kReady, 0.3);
    pc.invoke(PlayerCombat::kPickupItem, 0.2);
}

void FighterWeapons::pickupItem() {
    PlayerCombat& pc = core();
    // Looked up again because the item can leave reach or disappear during the delay.
    if (eng::Object* item = pc.itemInRange.get()) {
        world().send(item, messages::OnPickup, eng::MethodArg(&object()));
    }
}

// A null weapon empties the hand record and does nothing more.
void FighterWeapons::equipWeapon(const WeaponPtr& weapon) {
    PlayerCombat& pc = core();
    pc.currentWeapon = weapon;
    if (!weapon) {
        return;
    }
    if (weapon->damageObject) {
        // The blow must name its new holder, since facing and the knockdown's direction are worked
        // out from the inflictor.
        weapon->damageObject->inflictor = object().ref();
    }
    if (weapon->playerHandPrefab && weapon->playerHandPrefab->make) {
        eng::Object& inHand = weapon->playerHandPrefab->make(world());
        // Without a weapon bone the model hangs on the fighter itself.
        inHand.setParent(pc.weaponBone ? pc.weaponBone.get() : &object());
        inHand.setLocalPosition(eng::Vec3{0.0f});
        weapon->handInstance = inHand.ref();
    }
}

void FighterWeapons::useCurrentWeapon() {
    PlayerCombat& pc = core();
    const WeaponPtr weapon = pc.currentWeapon;
    if (!weapon) {
        return;
    }
    pc.setState(UNITSTATE::USEWEAPON);
    pc.TurnToDir(pc.currentDirection);
    pc.stop();
    const DamageObjectPtr attack = weapon->damageObject;
    pc.lastAttackInput = "WeaponAttack";
    pc.lastAttackTime = ownSeconds();
    // A weapon without a damage record still occupies the fighter for half a second.
    const float duration = attack ? attack->duration : 0.5f;
    if (attack) {
        pc.lastAttack = attack;
        pc.lastAttack->inflictor = object().ref();
    }
    pc.lastAttackDirection = pc.currentDirection;
    if (attack && !attack->animTrigger.empty()) {
        if (UnitAnimator* a = pc.animator.get()) {
            a->SetAnimatorTrigger(attack->animTrigger);
        }
    }
    if (!weapon->useSound.empty()) {
        SoundPlayer::PlaySFX(world(), weapon->useSound);
    }
    pc.invoke(PlayerCombat::kReady, duration);
    // A weapon worn by use is counted down first and breaks when nothing is left. Any other type
    // is checked for a last remaining use before the swing and then breaks after it, whether or
    // not the swing strikes.
    if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONUSE) {
        weapon->useWeapon();
        if (weapon->timesToUse() == 0) {
            // The delay equals the swing's duration, so the weapon stays in the hand until the
            // swing is over.
            pc.startRoutine(std::string(PlayerCombat::kDestroyCurrentWeapon), destroyCurrentWeapon(duration));
        }
    } else if (weapon->timesToUse() == 1) {
        pc.startRoutine(std::string(PlayerCombat::kDestroyCurrentWeapon), destroyCurrentWeapon(duration));
    }
}

void FighterWeapons::weaponStruck() {
    PlayerCombat& pc = core();
    const WeaponPtr weapon = pc.currentWeapon;
    if (!weapon) {
        return;
    }
    if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONHIT) {
        weapon->useWeapon();
    }
    // With one use left, the record's hit sound becomes the breaking sound.
    if (weapon->timesToUse() == 1 && weapon->damageObject) {
        weapon->damageObject->hitSFX = weapon->breakSound;
    }
}

eng::Routine FighterWeapons::destroyCurrentWeapon(float delay) {
    PlayerCombat& pc = core();
    co_await eng::waitSeconds(delay);
    // Read after the wait: if the hand is already empty by then, nothing is left to break.
    const WeaponPtr weapon = pc.currentWeapon;
    if (!weapon) {
        co_return;
    }
    if (weapon->degenerateType == DEGENERATETYPE::DEGENERATEONUSE) {
        SoundPlayer::PlaySFX(world(), weapon->breakSound);
    }
    if (eng::Object* inHand = weapon->handInstance.get()) {
        // The position is taken before the object is destroyed, so that the end state can appear
        // in the same place.
        const eng::Vec3 where = inHand->position();
        world().destroy(inHand);
        if (weapon->weaponEndState && weapon->weaponEndState->make) {
            weapon->weaponEndState->make(world()).setPosition(where);
        }
    }
    pc.currentWeapon.reset();
}

// The table is built on the first call and shared by all instances. Both messages come from
// WeaponPickup, with the pickup as argument.
const eng::MethodTable* FighterWeapons::methods() const {
    static const eng::MethodTable t = eng::Methods<FighterWeapons>()
                                          .handle(messages::ItemInRange, &FighterWeapons::ItemInRange)
                                          .handle(messages::ItemOutOfRange, &FighterWeapons::ItemOutOfRange)
                                          .build();
    return &t;
}
