#include "brawler/unit.hpp"

#include "engine/object.hpp"

// Through the object's kept answer per type: asked every frame by movement and the animator.
UnitControl* unitControlOf(const eng::Object& object) {
    return object.get<UnitControl>();
}

Damageable* damageableOf(const eng::Object& object) {
    return object.get<Damageable>();
}

Striker* strikerOf(const eng::Object& object) {
    return object.get<Striker>();
}

void tellStriker(eng::Object& struck, const DamageObject& d) {
    if (eng::Object* from = d.inflictor.get()) {
        if (Striker* s = strikerOf(*from)) {
            s->BlowLanded(struck, d);
        }
    }
}
