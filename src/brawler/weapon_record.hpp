#pragma once

#include "engine/prefab.hpp"
#include "engine/ref.hpp"
#include "state/records.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

// A weapon, carried by a pickup and then by the fighter.
class Weapon {
public:
    std::string weaponName;
    // The model in the hand; once taken, `handInstance` is the instance in the hand.
    eng::PrefabRef playerHandPrefab;
    eng::ObjectRef handInstance;
    // What is left behind where it breaks.
    eng::PrefabRef weaponEndState;
    DEGENERATETYPE degenerateType = DEGENERATETYPE::DEGENERATEONUSE;
    DamageObjectPtr damageObject;
    std::string useSound;
    std::string breakSound;

    std::int32_t timesToUse() const { return timesToUse_; }
    void setTimesToUse(std::int32_t n) { timesToUse_ = std::clamp<std::int32_t>(n, 0, 1000); }
    // One use of its kind of wear: a swing, or a swing that struck something.
    void useWeapon() { setTimesToUse(timesToUse_ - 1); }

private:
    std::int32_t timesToUse_ = 1;
};

using WeaponPtr = std::shared_ptr<Weapon>;
