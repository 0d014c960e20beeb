/*
 * Strikes with one randomly drawn entry of the enemy's attacks.
 */
#include "brawler/enemy_behaviour.hpp"

#include "brawler/enemy_ai.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

void EnemyBehaviour::attack(EnemyAI& ai) {
    // EnemyAI::decide skips its own empty check when a behaviour is set.
    if (ai.attacks.empty()) {
        return;
    }
    const auto n = static_cast<int>(ai.attacks.size());
    ai.strike(ai.attacks[static_cast<std::size_t>(world().random().range(0, n))]);
}
