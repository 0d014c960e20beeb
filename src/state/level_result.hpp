#pragma once

#include "state/game_tables.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Store;
}

// What a result adds to the store, gathered so that it goes in with the result's own keys (the
// unlock and cash of a clear, a survival run's table row) in one transaction.
using StoreWrites = std::vector<std::pair<std::string, std::int32_t>>;

// The difficulties by the store's value (0 Normal, 1 Easy, 2 Hard), and their order of hardness.
namespace difficulty {
inline constexpr std::int32_t Normal = 0;
inline constexpr std::int32_t Easy = 1;
inline constexpr std::int32_t Hard = 2;
inline constexpr int kCount = 3;
// Easy 1, Normal 2, Hard 3; any other value is Normal's.
int rank(std::int32_t stored);
// The one a press of the difficulty button moves on to: Easy, Normal, Hard, then Easy again.
std::int32_t next(std::int32_t stored);
// The store's value, read safely: anything unknown is Normal.
std::int32_t read(const eng::Store& s);
} // namespace difficulty

// The stars of a clear, as bits: 1 the clear itself, 2 a clear with no revive, 4 a clear within
// the row's time or with the row's combo (either; at exactly the value counts). A row with no
// time or combo of its own gives no third star by that measure.
namespace stars {
inline constexpr int kClear = 1;
inline constexpr int kNoRevive = 2;
inline constexpr int kChallenge = 4;
inline constexpr int kPerLevel = 3;
int earned(const LevelFacts& row, bool revived, std::int32_t secondsUsed, std::int32_t bestCombo);
// The stars level n has kept, as the same bits.
int kept(const eng::Store& s, int level);
int count(int bits);
int total(const eng::Store& s, int levels);
// Adds the writes for `bits` earned at the store's value `chosen`: a new star, or a kept one
// now earned at a harder difficulty. A star once earned is never taken back.
void add(const eng::Store& s, int level, int bits, std::int32_t chosen, StoreWrites& out);
// "★★☆" for the bits.
std::string shown(int bits);
} // namespace stars

// The player's record: time played, kills, best combo, bosses beaten (each once), levels cleared
// per fighter and per difficulty.
struct RecordEntry {
    std::int32_t seconds = 0;
    std::int32_t kills = 0;
    std::int32_t bestCombo = 0;
    std::vector<int> bosses; // the bosses beaten, by where (keys::bossBeaten)
    bool cleared = false;    // a level cleared
    int fighter = -1;        // who played
    std::int32_t difficulty = 0;
};
namespace record {
void add(const eng::Store& s, const RecordEntry& e, StoreWrites& out);
}
