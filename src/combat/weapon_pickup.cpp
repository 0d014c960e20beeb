/*
 * Watches the distance to the players and offers its weapon to one who comes near. Entering range
 * sends the pickup to the fighter and shows the hint; leaving withdraws both. When the fighter
 * answers with OnPickup, the weapon is handed over and the pickup destroys itself.
 */
#include "combat/weapon_pickup.hpp"

#include "brawler/sound_player.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

// The players are gathered once, so a fighter created later is not watched.
void WeaponPickup::onStart() {
    Players.clear();
    for (eng::Object* p : world().findAllByTag(tags::Player)) {
        Players.push_back(p->ref());
    }
    uiofgame = world().findByTag(tags::UI);
}

void WeaponPickup::onAfterFrame() {
    const eng::MethodArg me(&object());
    for (const eng::ObjectRef& r : Players) {
        eng::Object* p = r.get();
        if (!p) {
            continue;
        }
        const float d = glm::distance(p->position(), object().position());
        // playerinRange makes the offer go out once, not each frame. At a range of 1.0, a distance
        // of 0.9 offers, exactly 1.0 changes nothing and 1.1 withdraws.
        if (d < pickUpRange && !playerinRange) {
            playerinRange = p;
            world().send(p, messages::ItemInRange, me);
            world().send(uiofgame.get(), messages::showPunchHint, me);
            return;
        }
        if (d > pickUpRange && playerinRange) {
            world().send(p, messages::ItemOutOfRange, me);
            world().send(uiofgame.get(), messages::hidePunchHint, me);
            playerinRange.reset();
        }
    }
}

void WeaponPickup::OnPickup(eng::Object* fighter) {
    if (pickupEffect && pickupEffect->make) {
        pickupEffect->make(world()).setPosition(object().position());
    }
    SoundPlayer::PlaySFX(world(), SFX);
    GiveWeaponToPlayer(fighter);
    // Destroyed last, as the steps before still use its position and weapon.
    world().destroy(&object());
}

void WeaponPickup::GiveWeaponToPlayer(eng::Object* player) {
    if (player) {
        if (auto* pc = player->get<PlayerCombat>()) {
            pc->equipWeapon(weapon);
        }
    }
    world().send(uiofgame.get(), messages::hidePunchHint, eng::MethodArg(&object()));
}

const eng::MethodTable* WeaponPickup::methods() const {
    static const eng::MethodTable t =
        eng::Methods<WeaponPickup>().handle(messages::OnPickup, &WeaponPickup::OnPickup).build();
    return &t;
}
