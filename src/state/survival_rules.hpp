#pragma once

#include "state/calendar.hpp"
#include "state/game_tables.hpp"
#include "state/level_result.hpp"

#include <cstdint>
#include <vector>

namespace eng {
class Store;
}

// Survival's arithmetic: the waves a seed makes, the score and pay of a run, and the two tables
// of the ten best results. Everything here follows from its arguments alone, so that a week's
// seed makes the same waves on every machine.
namespace survival {

// The weekly run's seed: the ISO year and week, 202653 for week 53 of 2026.
std::int32_t weeklySeed(const IsoWeek& week);
// A free run's seed from a random draw: never 0 and never one a weekly seed could be.
std::int32_t freeSeed(std::uint64_t draw);

// A wave: how many come, whether a boss leads them, and a roll (0..99) for each, from which the
// district's own mix of kinds picks who comes (content's tables know the kinds; this does not).
struct Wave {
    int number = 1;         // from 1
    int district = 1;       // whose streets and boss: a level number, 1..levels
    int mix = 1;            // whose crowd mix and toughness: wave n has level n's, up to the last
    bool boss = false;      // the first to come is the district's boss
    std::vector<int> rolls; // one an enemy, in the order they come
};
// Wave n (from 1) of the run with `seed`, on tables of `levels` levels.
Wave wave(const SurvivalFacts& rules, std::int32_t seed, int number, int levels);

struct Score {
    std::int32_t kills = 0;
    std::int32_t wavesCleared = 0;
    std::int32_t seconds = 0;
    std::int32_t bestCombo = 0;
};
std::int32_t score(const SurvivalFacts& rules, const Score& s);
// What the run pays: its kills and waves by the rule, but never more a minute than the cap.
std::int32_t pay(const SurvivalFacts& rules, const Score& s);

struct Result {
    std::int32_t score = 0;
    std::int32_t fighter = 0;
    std::int32_t date = 0; // dateNumber
    std::int32_t seed = 0;
    bool operator==(const Result&) const = default;
};
inline constexpr int kBoardSize = 10;
// The kept table, best first; empty entries (no date) are not results.
std::vector<Result> board(const eng::Store& s, bool weekly);
// Puts `r` in its place (a higher score first; an equal one after those before it), keeps ten.
// Returns its place from 0, or -1 when it did not make the table.
int place(std::vector<Result>& table, const Result& r);
// The writes that keep `table` as the store's table.
void add(const std::vector<Result>& table, bool weekly, StoreWrites& out);

} // namespace survival
