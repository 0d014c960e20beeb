#pragma once

#include "engine/component.hpp"

#include <cstdint>
#include <functional>
#include <vector>

// Health points of a unit. Sends "Death" to its object when health reaches 0.
class HealthSystem final : public eng::Component {
public:
    std::int32_t MaxHp = 100;
    std::int32_t CurrentHp = 100;
    bool invulnerable = false;
    // Health given up (the fighter's special) that blows landed can still win back; drawn on
    // the bar beside the health. Never more than the health missing.
    std::int32_t recoverable = 0;
    // Called with the health as a fraction of the maximum after every change.
    std::vector<std::function<void(float)>> onHealthChange;

    void subtractHealth(std::int32_t damage);
    void AddHealth(std::int32_t amount);
    void Revive();
    float fraction() const;

    const eng::MethodTable* methods() const override;

protected:
    void onCreate() override;

private:
    void raise();
};
