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

// Every name the game logs, for the catalogue check: the fixed names above and those the
// level and fighter rows of the tables name.
std::vector<std::string> catalogue(const GameTables& tables);
} // namespace events
