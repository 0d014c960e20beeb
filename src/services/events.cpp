/*
 * Builds the numbered names of the character and level events and lists them with the fixed ones.
 * Level names are computed from the level and an event digit, while character names come from a
 * table; both give an empty string for an index out of range. The catalogue calls the same
 * functions as the game, so its entries match the names that get logged.
 */
#include "services/events.hpp"

#include <array>
#include <cstdio>

namespace events {
namespace {
// Level L's events are numbered 400 + 10 L + k: k = 2 completed, 3 double reward, 5 failed by
// health, 6 failed by time.
std::string levelEvent(int level, int k, const char* what) {
    // Outside the range the numbers would run into others: level 0 with k = 2 gives 402, which
    // restart_click already uses.
    if (level < 1 || level > 20) {
        return {};
    }
    char buf[64];
    // Level 3 with k = 2 gives 400 + 30 + 2 = 432, so the name is 00432_Level3_completed. The
    // longest names have 27 characters and fit the buffer.
    std::snprintf(buf, sizeof buf, "%05d_Level%d_%s", 400 + 10 * level + k, level, what);
    return buf;
}

struct Character {
    const char* selected;
    const char* click;
    const char* success;
};

// Indexed from 0 while the names count from 1, so index 1 is character2. The first character has
// no purchase events, hence its empty strings.
constexpr std::array<Character, 5> kCharacters = {{
    {"00210_character1_selected", "", ""},
    {"00222_character2_selected", "00220_character2_Purchase_click", "00221_character2_Purchase_success"},
    {"00232_character3_selected", "00230_character3_purchase_click", "00231_character3_purchase_success"},
    {"00242_character4_selected", "00240_character4_purchase_click", "00241_character4_purchase_success"},
    {"00252_character5_selected", "00250_character5_purchase_click", "00251_character5_purchase_success"},
}};

// Null for a negative index or one past the table, which the three functions below turn into an
// empty name.
const Character* character(int index) {
    return index >= 0 && index < static_cast<int>(kCharacters.size())
               ? &kCharacters[static_cast<std::size_t>(index)]
               : nullptr;
}
} // namespace

std::string characterSelected(int index) {
    return character(index) ? character(index)->selected : "";
}
std::string characterPurchaseClick(int index) {
    return character(index) ? character(index)->click : "";
}
std::string characterPurchaseSuccess(int index) {
    return character(index) ? character(index)->success : "";
}

std::string levelCompleted(int level) {
    return levelEvent(level, 2, "completed");
}
std::string levelDoubleReward(int level) {
    return levelEvent(level, 3, "double_reward");
}
std::string levelFailedHealth(int level) {
    return levelEvent(level, 5, "failed_health");
}
std::string levelFailedTime(int level) {
    return levelEvent(level, 6, "failed_time");
}

const std::vector<std::string>& catalogue() {
    // Built once, on the first call, and kept, so the returned reference stays valid.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (std::string_view s : {Splash_loaded, MainMenuSceneLoaded, PlayBtn, ExitBtn, FreeCoins,
                                   StoreVisit, Setting, RateUs, Characterselection_loaded}) {
            v.emplace_back(s);
        }
        // The bound must follow the size of kCharacters, or added characters would be left out.
        for (int i = 0; i < 5; ++i) {
            // Click, success, selected is the order of the numbers, as in 00220, 00221, 00222, and
            // keeps the whole list ascending.
            for (const std::string& s :
                 {characterPurchaseClick(i), characterPurchaseSuccess(i), characterSelected(i)}) {
                if (!s.empty()) {
                    v.push_back(s);
                }
            }
        }
        for (std::string_view s : {Levelselection_loaded, Gamepause_click, Homebtn_click, restart_click}) {
            v.emplace_back(s);
        }
        for (int level = 1; level <= 20; ++level) {
            v.push_back(levelCompleted(level));
            v.push_back(levelDoubleReward(level));
            v.push_back(levelFailedHealth(level));
            v.push_back(levelFailedTime(level));
        }
        return v;
    }();
    return all;
}
} // namespace events
