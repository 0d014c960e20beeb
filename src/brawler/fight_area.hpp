#pragma once

#include "engine/physics.hpp"
#include "engine/ref.hpp"

#include <optional>

namespace eng {
class World;
}

// The box of the wave being fought, which units may not leave; one per run.
class FightArea {
public:
    explicit FightArea(eng::World&) {}
    eng::Ref<eng::BoxCollider> area;
    // The area's bounds, when there is one.
    std::optional<eng::Aabb> bounds() const {
        if (auto* b = area.get()) {
            return b->bounds();
        }
        return std::nullopt;
    }
};
