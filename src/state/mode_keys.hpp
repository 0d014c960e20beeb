#pragma once

#include <string>
#include <string_view>

// The store keys of the modes beyond the levels: the difficulty, the stars of each level, the
// survival results and the player's record. Each has a key of its own in the store's one table
// (no table or index of their own), and every one reads 0 when absent, which is what a fresh
// store must show: Normal, no stars, empty results, a record of zeros.
namespace keys {
// 0 Normal, 1 Easy, 2 Hard: a fresh store plays as the tables are written.
inline constexpr std::string_view difficulty = "opt_difficulty";
// The free survival run's next seed, drawn once a run starts and shown on its result.
inline constexpr std::string_view survivalFreeSeed = "surv_freeseed";
// Which survival the main menu asked for: 1 the weekly run, 2 a free run.
inline constexpr std::string_view survivalKind = "surv_kind";

// The record.
inline constexpr std::string_view recordSeconds = "rec_seconds";
inline constexpr std::string_view recordKills = "rec_kills";
inline constexpr std::string_view recordBestCombo = "rec_bestcombo";
inline constexpr std::string_view recordBosses = "rec_bosses";

// Star s (0..2) of level n (from 1): 0 not earned, else the hardest difficulty it was earned at
// (1 Easy, 2 Normal, 3 Hard).
std::string levelStar(int level, int star);
// A boss beaten, by the level it closes (or 100 + the survival wave it came in): set once.
std::string bossBeaten(int where);
// Levels cleared with fighter k, and at difficulty d (0 Easy, 1 Normal, 2 Hard).
std::string clearsWithFighter(int fighter);
std::string clearsAtDifficulty(int rank);
// Entry i (0..9) of a survival results table (weekly or free): field is score, fighter, date, seed.
std::string survivalEntry(bool weekly, int index, std::string_view field);
} // namespace keys
