/*
 * Finds a unit's roles on its object and spreads the effects of a landed blow: landBlow holds both
 * sides through the world, then passes the blow to the inflictor's Striker.
 */
#include "brawler/unit.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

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

// A positive count on the blow wins even over a knockdown: hitStop 2 with knockDown set gives 2
// steps, while 0 gives 5.
std::int32_t hitStopSteps(const DamageObject& d) {
    if (d.hitStop > 0) {
        return d.hitStop;
    }
    return d.knockDown ? kHitStopKnockDown : kHitStopPlain;
}

void landBlow(eng::Object& struck, const DamageObject& d) {
    const std::int32_t steps = hitStopSteps(d);
    struck.world().hold(struck, steps);
    // A unit struck by its own blow is held just once.
    if (eng::Object* from = d.inflictor.get(); from && from != &struck) {
        struck.world().hold(*from, steps);
    }
    tellStriker(struck, d);
}
