/*
 * Keeps the table of districts and answers questions about a level from it: its district, street
 * name, music track and random seed. Level lookups find an index first and then fetch the row, and
 * both steps settle out-of-range numbers on an end of the table, so every level gets some
 * district. The table is constant once built.
 */
#include "content/districts.hpp"

#include <algorithm>
#include <string>

namespace content {

namespace {

// Rows must stay in rising order of first level, each starting right after the last street of the
// one before: 1, 5, 9, 13, 17 with four streets apiece. Values are given by position, so their
// order must match the fields of District.
const std::vector<District>& districts() {
    static const std::vector<District> d = {
        // Market: a bright morning between stalls and painted shopfronts.
        {"Market",
         1,
         {"Fishmonger Row", "Lantern Lane", "Spice Arcade", "Old Market Square"},
         "district1_music",
         {0.42f, 0.62f, 0.9f},
         {0.85f, 0.82f, 0.72f},
         {0.78f, 0.8f, 0.84f},
         18.0f,
         50.0f,
         0.45f,
         {1.15f, 1.05f, 0.9f},
         {0.32f, 0.32f, 0.36f},
         {0.38f, 0.36f, 0.34f},
         {0.62f, 0.55f, 0.46f},
         {{{0.78f, 0.52f, 0.32f}, {0.86f, 0.78f, 0.58f}, {0.55f, 0.68f, 0.62f}}},
         {0.9f, 0.85f, 0.6f},
         false,
         0.0f,
         PropStyle::Stalls},
        // Docks: dusk and sea fog among containers and cranes.
        {"Docks",
         5,
         {"Pier Nine", "Container Alley", "Crane Yard", "Harbour Wall"},
         "district2_music",
         {0.35f, 0.3f, 0.45f},
         {0.95f, 0.55f, 0.35f},
         {0.7f, 0.55f, 0.5f},
         8.0f,
         30.0f,
         0.7f,
         {1.1f, 0.72f, 0.5f},
         {0.26f, 0.24f, 0.3f},
         {0.3f, 0.3f, 0.32f},
         {0.45f, 0.42f, 0.4f},
         {{{0.25f, 0.4f, 0.55f}, {0.62f, 0.26f, 0.2f}, {0.5f, 0.5f, 0.46f}}},
         {1.0f, 0.75f, 0.4f},
         false,
         0.0f,
         PropStyle::Cargo},
        // Neon downtown: night, rain and signs.
        {"Neon Downtown",
         9,
         {"Glass Avenue", "Arcade Strip", "Pink Mile", "Midnight Plaza"},
         "district3_music",
         {0.03f, 0.03f, 0.1f},
         {0.2f, 0.08f, 0.28f},
         {0.12f, 0.08f, 0.2f},
         12.0f,
         40.0f,
         0.55f,
         {0.55f, 0.6f, 0.85f},
         {0.16f, 0.12f, 0.24f},
         {0.12f, 0.12f, 0.16f},
         {0.3f, 0.28f, 0.34f},
         {{{0.16f, 0.16f, 0.22f}, {0.24f, 0.2f, 0.3f}, {0.12f, 0.18f, 0.24f}}},
         {1.0f, 0.3f, 0.75f},
         true,
         0.8f,
         PropStyle::Neon},
        // Subway yards: night under concrete and sodium light, a haze in the air.
        {"Subway",
         13,
         {"Line Four Platform", "Junction Hall", "Signal Yard", "Last Train"},
         "district4_music",
         {0.04f, 0.04f, 0.05f},
         {0.14f, 0.12f, 0.1f},
         {0.16f, 0.14f, 0.1f},
         6.0f,
         26.0f,
         0.75f,
         {0.9f, 0.7f, 0.4f},
         {0.14f, 0.13f, 0.12f},
         {0.2f, 0.2f, 0.2f},
         {0.36f, 0.36f, 0.34f},
         {{{0.36f, 0.36f, 0.34f}, {0.3f, 0.32f, 0.3f}, {0.42f, 0.38f, 0.3f}}},
         {1.0f, 0.7f, 0.3f},
         true,
         0.0f,
         PropStyle::Tunnel},
        // Rooftops: late dusk above the city, the skyline lit below.
        {"Rooftops",
         17,
         {"Tar Roofs", "Water Tower Row", "Antenna Ridge", "The Summit"},
         "district5_music",
         {0.1f, 0.12f, 0.32f},
         {0.75f, 0.38f, 0.45f},
         {0.42f, 0.3f, 0.42f},
         16.0f,
         50.0f,
         0.5f,
         {0.9f, 0.68f, 0.75f},
         {0.2f, 0.2f, 0.3f},
         {0.26f, 0.25f, 0.28f},
         {0.5f, 0.46f, 0.44f},
         {{{0.34f, 0.3f, 0.36f}, {0.46f, 0.4f, 0.38f}, {0.28f, 0.3f, 0.38f}}},
         {1.0f, 0.85f, 0.55f},
         true,
         0.0f,
         PropStyle::Roof},
    };
    // The static table lives until the program ends, so references into it can be handed out.
    return d;
}

} // namespace

// The last level is inclusive: Docks starts at 5 with four streets, so 5 + 4 - 1 = 8.
int lastLevelOf(const District& d) {
    return d.firstLevel + static_cast<int>(d.streets.size()) - 1;
}

// Takes the first district that ends at or after the level: 6 is past Market's 4 but within Docks'
// 8, giving 1. Zero and negative levels give 0.
int districtIndexFor(int level) {
    const std::vector<District>& all = districts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (level <= lastLevelOf(all[i])) {
            return static_cast<int>(i);
        }
    }
    // Levels past the final street stay in the last district.
    return static_cast<int>(all.size()) - 1;
}

int districtCount() {
    return static_cast<int>(districts().size());
}

const District& district(int index) {
    const std::vector<District>& all = districts();
    // Clamping needs at least one row, as an empty table would put the upper bound below the
    // lower.
    return all[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(all.size()) - 1))];
}

const District& districtFor(int level) {
    return district(districtIndexFor(level));
}

std::string streetName(int level) {
    const District& d = districtFor(level);
    const int i = level - d.firstLevel;
    // Level 7 in Docks gives 7 - 5 = 2, "Crane Yard". The sign is tested before the cast, which
    // would turn -1 into a huge index.
    if (i >= 0 && i < static_cast<int>(d.streets.size())) {
        return std::string(d.streets[static_cast<std::size_t>(i)]);
    }
    // Reached by levels outside the table, such as 0 or 21, which still have a district but no
    // street in it.
    return "Street " + std::to_string(level);
}

std::string districtTrack(int level) {
    return std::string(districtFor(level).track);
}

unsigned streetSeed(int level) {
    // The same level gives the same seed each time, and levels below 1 share that of level 1. The
    // cast comes before the multiplication because unsigned overflow wraps, while signed overflow
    // is undefined.
    unsigned x = static_cast<unsigned>(std::max(level, 1)) * 2654435761u;
    // Multiplying carries bits only upwards, so this folds high bits back into the low ones before
    // the second multiplication.
    x ^= x >> 15;
    return x * 2246822519u;
}

} // namespace content
