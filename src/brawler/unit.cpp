#include "brawler/unit.hpp"

#include "engine/object.hpp"

UnitControl* unitControlOf(const eng::Object& object) {
    for (const auto& c : object.components()) {
        if (auto* u = dynamic_cast<UnitControl*>(c.get())) {
            return u;
        }
    }
    return nullptr;
}

Damageable* damageableOf(const eng::Object& object) {
    for (const auto& c : object.components()) {
        if (auto* d = dynamic_cast<Damageable*>(c.get())) {
            return d;
        }
    }
    return nullptr;
}
