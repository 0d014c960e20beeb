#pragma once

#include <array>
#include <string_view>

namespace content {
// Every sound the game plays by name; the desktop makes each of them at start-up.
inline constexpr std::array<std::string_view, 20> kSoundNames = {
    "click",       "hit",        "hit_heavy",   "block",        "drop",         "voice_hurt", "voice_fall",
    "voice_death", "enemy_hurt", "enemy_death", "weapon_swing", "weapon_break", "pickup",     "crate_break",
    "whoosh",      "coin",       "menu_music",  "level_music",  "ad_jingle",    "toast",
};
} // namespace content
