#pragma once

#include "engine/physics.hpp"
#include "engine/ref.hpp"

#include <algorithm>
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

    // How far in from the area's sides an enemy's middle keeps.
    static constexpr float kMargin = 0.5f;
    // The fighter keeps further in, by the longest reach and a hand: however the blows drive it,
    // there is always room for an attacker on its outer side, so that the crowd can come round.
    static constexpr float kFighterMargin = kMargin + 1.6f;

    // The velocity `v` of a unit at `p`, cut along the street and in depth so that a step of `dt`
    // seconds leaves it no further outside the area (less `margin`) than it was: a unit inside
    // stays inside whatever moves it (walking, a blow's push, a knockdown's slide), and one still
    // outside (a crowd walking in, a fighter between two waves' areas) may only come in.
    eng::Vec3 keepInside(eng::Vec3 p, eng::Vec3 v, float dt, float margin = kMargin) const {
        const auto b = bounds();
        if (!b || !(dt > 0.0f)) {
            return v;
        }
        const auto cut = [dt](float at, float speed, float lo, float hi) {
            lo = std::min(lo, at);
            hi = std::max(hi, at);
            return std::clamp(speed, (lo - at) / dt, (hi - at) / dt);
        };
        // Along the street the margin; in depth (a narrow street) never more than the enemies'.
        v.x = cut(p.x, v.x, b->min.x + margin, b->max.x - margin);
        v.z = cut(p.z, v.z, b->min.z + kMargin, b->max.z - kMargin);
        return v;
    }

    // The same rule for a position the bodies' push-apart moved from `from` to `p` (velocities
    // cannot stop that: a crowd walking into the fighter shoves it): no further outside than it
    // was, so a fighter between two waves' areas may still only come in.
    eng::Vec3 keepPlaceInside(eng::Vec3 from, eng::Vec3 p, float margin = kMargin) const {
        const auto b = bounds();
        if (!b) {
            return p;
        }
        const auto cut = [](float was, float at, float lo, float hi) {
            return std::clamp(at, std::min(lo, was), std::max(hi, was));
        };
        p.x = cut(from.x, p.x, b->min.x + margin, b->max.x - margin);
        p.z = cut(from.z, p.z, b->min.z + kMargin, b->max.z - kMargin);
        return p;
    }
};
