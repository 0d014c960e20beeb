#pragma once

#include "brawler/enemy_behaviour.hpp"
#include "content/clips.hpp"

#include <string_view>

namespace content {

// The pose of an enemy (enemyClips)'s wind-up or hold clip `time` seconds in, into `out`; false for any other
// clip.
bool enemyWindUpPose(std::string_view clip, float time, const PoseParams& stance, PoseParams& out);

} // namespace content
