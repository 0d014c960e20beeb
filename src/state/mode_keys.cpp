/*
 * Builds numbered store keys from fixed prefixes; changing a prefix would leave values saved under
 * the old key unread.
 */
#include "state/mode_keys.hpp"

namespace keys {

std::string levelStar(int level, int star) {
    return "star_" + std::to_string(level) + "_" + std::to_string(star);
}

std::string bossBeaten(int where) {
    return "rec_boss_" + std::to_string(where);
}

std::string clearsWithFighter(int fighter) {
    return "rec_clears_f" + std::to_string(fighter);
}

std::string clearsAtDifficulty(int rank) {
    return "rec_clears_d" + std::to_string(rank);
}

// The weekly and free tables differ only by prefix: weekly entry 3's score is "surv_w3_score".
std::string survivalEntry(bool weekly, int index, std::string_view field) {
    return std::string(weekly ? "surv_w" : "surv_f") + std::to_string(index) + "_" + std::string(field);
}

} // namespace keys
