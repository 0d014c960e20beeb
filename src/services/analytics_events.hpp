#pragma once

#include <string>
#include <string_view>
#include <vector>

struct GameTables;

// The analytics events that the game's code logs.
namespace events {
inline constexpr std::string_view Splash_loaded = "00100_Splash_loaded";
inline constexpr std::string_view MainMenuSceneLoaded = "00101_MainMenuSceneLoaded";
inline constexpr std::string_view PlayBtn = "00102_PlayBtn";
inline constexpr std::string_view ExitBtn = "00103_ExitBtn";
inline constexpr std::string_view FreeCoins = "00104_FreeCoins";
inline constexpr std::string_view StoreVisit = "00105_StoreVisit";
inline constexpr std::string_view Setting = "00106_Setting";
inline constexpr std::string_view RateUs = "00107_RateUs";
inline constexpr std::string_view Characterselection_loaded = "00200_Characterselection_loaded";
inline constexpr std::string_view Levelselection_loaded = "00300_Levelselection_loaded";
inline constexpr std::string_view Gamepause_click = "00400_Gamepause_click";
inline constexpr std::string_view Homebtn_click = "00401_Homebtn_click";
inline constexpr std::string_view restart_click = "00402_restart_click";
// The modes beyond the levels: survival, the training room, the record, difficulty and stars.
inline constexpr std::string_view Survival_weekly_click = "00700_Survival_weekly_click";
inline constexpr std::string_view Survival_free_click = "00701_Survival_free_click";
inline constexpr std::string_view Survival_loaded = "00702_Survival_loaded";
inline constexpr std::string_view Survival_weekly_result = "00703_Survival_weekly_result";
inline constexpr std::string_view Survival_free_result = "00704_Survival_free_result";
inline constexpr std::string_view Survival_results_opened = "00705_Survival_results_opened";
inline constexpr std::string_view Training_click = "00710_Training_click";
inline constexpr std::string_view Training_loaded = "00711_Training_loaded";
inline constexpr std::string_view Record_opened = "00720_Record_opened";
inline constexpr std::string_view Difficulty_changed = "00730_Difficulty_changed";
inline constexpr std::string_view Level_stars = "00740_Level_stars";

// Every name the game logs, for the catalogue check: the fixed names above and those the
// level and fighter rows of the tables name.
std::vector<std::string> catalogue(const GameTables& tables);
} // namespace events
