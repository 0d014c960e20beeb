#pragma once

#include "engine/math.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The districts the streets run through, one row each: which levels it holds (its streets, in
// order from its first level), the track that plays there, and how its streets are dressed: their
// buildings, props, ground, sky and light. Presentation only: nothing here touches the fight.
enum class PropStyle { Stalls, Cargo, Neon, Tunnel, Roof };

struct District {
    std::string_view name;
    int firstLevel;
    std::vector<std::string_view> streets; // level firstLevel + i is street i
    std::string_view track;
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

// The district that holds a level (the first district's below it, the last's above).
const District& districtFor(int level);
int districtIndexFor(int level);
int districtCount();
const District& district(int index); // clamped to the table
int lastLevelOf(const District& d);
// The level's street name in its district ("Street N" past the district's list).
std::string streetName(int level);
// The music of the district that holds `level`.
std::string districtTrack(int level);

// A level's own arrangement within its district: a number that seeds building heights, widths,
// signs and where the props stand.
unsigned streetSeed(int level);

} // namespace content
