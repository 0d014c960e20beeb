#pragma once

#include "brawler/weapon_record.hpp"
#include "combat/fighter_role.hpp"
#include "engine/routine.hpp"

namespace eng {
class Object;
}

// The fighter's side of weapons: the pickup in reach, taking a weapon, swinging it, wearing it
// out and breaking it.
class FighterWeapons final : public FighterRole {
public:
    void ItemInRange(eng::Object* item);
    void ItemOutOfRange(eng::Object* item);
    void interactWithItem();
    void pickupItem();
    void equipWeapon(const WeaponPtr& weapon);
    void useCurrentWeapon();
    // The swing's hit check struck something.
    void weaponStruck();
    eng::Routine destroyCurrentWeapon(float delay);

    const eng::MethodTable* methods() const override;
};
