#pragma once

#include "brawler/unit.hpp"
#include "engine/component.hpp"
#include "engine/prefab.hpp"

#include <cstdint>
#include <string>

// A prop that blows break: a crate, a bin. It takes a few and leaves its pieces.
class Breakable final : public eng::Component, public Damageable {
public:
    std::int32_t hitsToBreak = 2;
    std::string hitSFX = "hit";
    std::string breakSFX = "crate_break";
    eng::PrefabRef pieces;

    void Hit(DamageObjectPtr d) override;
    bool broken() const { return broken_; }

private:
    bool broken_ = false;
};
