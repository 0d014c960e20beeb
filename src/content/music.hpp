#pragma once

#include "engine/synth.hpp"

#include <array>
#include <memory>
#include <string_view>

namespace content {

// The game's music, written as note sequences and played by our own synthesiser.
inline constexpr std::array<std::string_view, 6> kMusicTracks = {
    "menu_music",      "district1_music", "district2_music",
    "district3_music", "district4_music", "district5_music",
};
// Short pieces that play once over everything else.
inline constexpr std::array<std::string_view, 4> kStings = {"splash_sting", "level_complete", "game_over",
                                                            "boss_sting"};

// The score of a track or sting by name; none for a name that is neither.
std::shared_ptr<const eng::synth::Score> composeMusic(std::string_view name);

} // namespace content
