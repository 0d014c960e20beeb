/*
 * Keeps a unit's health between 0 and its maximum and tells listeners of changes. Damage, healing
 * and reviving each set the numbers first and then go through raise, so handlers read the new
 * values.
 */
#include "brawler/health_system.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <limits>

void HealthSystem::onCreate() {
    MaxHp = std::max<std::int32_t>(1, MaxHp);
    CurrentHp = std::clamp(CurrentHp, 0, MaxHp);
}

float HealthSystem::fraction() const {
    return static_cast<float>(CurrentHp) / static_cast<float>(std::max(1, MaxHp));
}

void HealthSystem::subtractHealth(std::int32_t damage) {
    if (invulnerable) {
        return;
    }
    // Noted before the change, so that further blows on a unit already at 0 send no second Death.
    const bool wasAlive = CurrentHp > 0;
    // In 64 bits, so that no damage value can overflow the subtraction.
    const std::int64_t hp = static_cast<std::int64_t>(CurrentHp) - damage;
    CurrentHp = static_cast<std::int32_t>(std::clamp<std::int64_t>(hp, 0, MaxHp));
    if (wasAlive && CurrentHp == 0) {
        world().send(&object(), messages::Death);
    }
    raise();
}

void HealthSystem::AddHealth(std::int32_t amount) {
    const std::int64_t hp = static_cast<std::int64_t>(CurrentHp) + amount;
    CurrentHp = static_cast<std::int32_t>(std::clamp<std::int64_t>(hp, 0, MaxHp));
    // Follows the new health: at 90 of 100, a recoverable 20 is cut to 10.
    recoverable = std::clamp(recoverable, 0, MaxHp - CurrentHp);
    raise();
}

void HealthSystem::Revive() {
    CurrentHp = MaxHp;
    recoverable = 0;
    raise();
}

void HealthSystem::raise() {
    // A copy, so that a handler may change the list while it is walked.
    const auto handlers = onHealthChange;
    for (const auto& h : handlers) {
        h(fraction());
    }
}

const eng::MethodTable* HealthSystem::methods() const {
    static const eng::MethodTable t =
        eng::Methods<HealthSystem>().handle(messages::Revive, &HealthSystem::Revive).build();
    return &t;
}
