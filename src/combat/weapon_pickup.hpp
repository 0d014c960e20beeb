#pragma once

#include "brawler/weapon_record.hpp"
#include "engine/component.hpp"
#include "engine/prefab.hpp"
#include "engine/ref.hpp"

#include <string>
#include <vector>

// A weapon lying in the street: tells a fighter in reach, shows the punch hint, and hands the
// weapon over when picked up.
class WeaponPickup final : public eng::Component {
public:
    WeaponPtr weapon;
    std::string SFX;
    eng::PrefabRef pickupEffect;
    float pickUpRange = 1.0f;
    std::vector<eng::ObjectRef> Players;
    eng::ObjectRef playerinRange;
    eng::ObjectRef uiofgame;

    void GiveWeaponToPlayer(eng::Object* player);
    void OnPickup(eng::Object* fighter);
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onAfterFrame() override;
};
