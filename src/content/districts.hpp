#pragma once

#include "engine/math.hpp"

#include <array>
#include <string_view>

namespace content {

// The five districts the twenty streets run through, and how each street is dressed: its own
// buildings, props, ground, sky and light. Presentation only: nothing here touches the fight.
enum class PropStyle { Stalls, Cargo, Neon, Tunnel, Roof };

struct District {
    std::string_view name;
    eng::Vec3 skyTop, skyBottom;
    eng::Vec3 fog;
    float fogStart, fogRange, fogMax;
    eng::Vec3 light;   // key light colour, times its strength
    eng::Vec3 ambient; // sky-and-ground ambient
    eng::Vec3 ground, kerb;
    std::array<eng::Vec3, 3> facades;
    eng::Vec3 windowLit;
    bool night;
    float rain; // 0 dry .. 1 a downpour
    PropStyle props;
};

// The district of a level (1 to 20): four streets each.
const District& districtFor(int level);
int districtIndexFor(int level);
inline constexpr int kDistrictCount = 5;

// A level's own arrangement within its district: a number that seeds building heights, widths,
// signs and where the props stand.
unsigned streetSeed(int level);

} // namespace content
