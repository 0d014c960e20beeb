#include "combat/fighter_spawn_point.hpp"

#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

void PlayerSpawnPoint::onCreate() {
    loadPlayer();
    if (!defaultPlayerPrefab) {
        log().info("Please assign a default player prefab in the  playerSpawnPoint");
    }
}

void PlayerSpawnPoint::loadPlayer() {
    const std::int32_t index = store().read(keys::chosenFighter);
    if (index < 0) {
        return;
    }
    // A list shorter than the saved index, or an empty entry, makes no fighter rather than crash.
    if (static_cast<std::size_t>(index) >= playersselect.size()) {
        return;
    }
    const eng::PrefabRef& prefab = playersselect[static_cast<std::size_t>(index)];
    if (!prefab || !prefab->make) {
        return;
    }
    eng::Object& fighter = prefab->make(world());
    fighter.setPosition(object().position());
}
