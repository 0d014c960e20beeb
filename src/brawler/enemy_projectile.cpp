/*
 * Moves itself by its velocity each physics step, then looks for a fighter where it has arrived,
 * ending at the first hit or when its flight time is up.
 */
#include "brawler/enemy_projectile.hpp"

#include "brawler/unit.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

void Projectile::onPhysicsStep() {
    // Keeps a step that comes after the end from striking or destroying again.
    if (spent_) {
        return;
    }
    const float dt = static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep));
    flown_ += dt;
    object().setPosition(object().position() + velocity * dt);
    // A projectile without a blow ends on its first step.
    if (flown_ >= flight || !blow) {
        spent_ = true;
        world().destroy(&object());
        return;
    }
    const eng::Vec3 half{halfSize, halfSize, halfDepth};
    for (eng::Collider* c :
         world().physics().overlapBox(object().position(), half, eng::Physics::mask({layers::Player}))) {
        if (Damageable* d = damageableOf(c->object())) {
            d->Hit(blow);
            spent_ = true;
            world().destroy(&object());
            return;
        }
    }
}
