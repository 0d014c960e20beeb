#pragma once

#include <array>
#include <string>
#include <string_view>

namespace eng {
class Object;
}

namespace content {

// Every effect the sound player's library holds by name (the fighting code asks for these).
inline constexpr std::array<std::string_view, 23> kSoundNames = {
    "click",      "hit",         "hit_heavy",  "block",          "drop",         "voice_hurt",
    "voice_fall", "voice_death", "enemy_hurt", "enemy_death",    "weapon_swing", "weapon_break",
    "pickup",     "crate_break", "whoosh",     "coin",           "ad_jingle",    "toast",
    "footstep",   "land",        "revive",     "level_complete", "game_over",
};

// How one sound is played: its loudness in the mix, how far each play may stray in pitch, how
// many plays may overlap and how soon it may repeat, and how far the music steps back under it.
struct SoundRecord {
    std::string_view name;
    float volume;
    float pitchLow;
    float pitchHigh;
    int maxVoices;
    float minGap; // seconds
    float duck;   // 0 to 1
};

inline constexpr std::array<SoundRecord, 26> kSoundRecords = {{
    {"click", 0.55f, 0.98f, 1.02f, 2, 0.03f, 0.0f},
    {"hit", 0.85f, 0.90f, 1.10f, 4, 0.03f, 0.15f},
    {"hit_heavy", 1.00f, 0.92f, 1.05f, 3, 0.04f, 0.45f},
    {"block", 0.70f, 0.94f, 1.06f, 3, 0.04f, 0.1f},
    {"drop", 0.85f, 0.92f, 1.05f, 3, 0.06f, 0.3f},
    {"voice_hurt", 0.50f, 0.93f, 1.07f, 1, 0.15f, 0.0f},
    {"voice_fall", 0.55f, 0.95f, 1.05f, 1, 0.2f, 0.0f},
    {"voice_death", 0.60f, 1.00f, 1.00f, 1, 0.5f, 0.3f},
    {"enemy_hurt", 0.45f, 0.85f, 1.15f, 2, 0.1f, 0.0f},
    {"enemy_death", 0.50f, 0.88f, 1.10f, 2, 0.1f, 0.1f},
    {"weapon_swing", 0.60f, 0.92f, 1.08f, 2, 0.05f, 0.0f},
    {"weapon_break", 0.90f, 0.95f, 1.05f, 2, 0.1f, 0.4f},
    {"pickup", 0.60f, 1.00f, 1.00f, 2, 0.1f, 0.0f},
    {"crate_break", 0.85f, 0.92f, 1.08f, 3, 0.05f, 0.3f},
    {"whoosh", 0.45f, 0.85f, 1.15f, 3, 0.03f, 0.0f},
    {"coin", 0.55f, 1.00f, 1.00f, 2, 0.05f, 0.0f},
    {"ad_jingle", 0.50f, 1.00f, 1.00f, 1, 0.3f, 0.5f},
    {"toast", 0.35f, 1.00f, 1.00f, 1, 0.1f, 0.0f},
    {"footstep", 0.28f, 0.85f, 1.15f, 2, 0.12f, 0.0f},
    {"land", 0.55f, 0.92f, 1.06f, 2, 0.15f, 0.0f},
    {"revive", 0.75f, 1.00f, 1.00f, 1, 1.0f, 0.6f},
    {"level_complete", 0.85f, 1.00f, 1.00f, 1, 2.0f, 0.8f},
    {"game_over", 0.85f, 1.00f, 1.00f, 1, 2.0f, 0.8f},
    {"splash_sting", 0.85f, 1.00f, 1.00f, 1, 1.0f, 0.8f},
    // The music's own records: loudness only.
    {"menu_music", 1.0f, 1.0f, 1.0f, 1, 0.0f, 0.0f},
    {"district_music", 1.0f, 1.0f, 1.0f, 1, 0.0f, 0.0f},
}};

const SoundRecord* soundRecord(std::string_view name);

// The level's cues (steps, landings, the revive, the end screens' stings), on the object of its
// music: a second source there, after the music's.
void addSoundCues(eng::Object& music);
// The splash's sting, on the splash's own object.
void addSplashSting(eng::Object& splash);

} // namespace content
