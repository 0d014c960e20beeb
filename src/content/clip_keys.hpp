#pragma once

#include "content/clips.hpp"

#include <string_view>
#include <vector>

// What the clip files share: keyed poses and the clips of taking blows.
namespace content::detail {

struct Key {
    float at; // a fraction of the clip, or for attacks 0 start, 1 impact, 2 end
    PoseParams pose;
};

PoseParams lerp(const PoseParams& a, const PoseParams& b, float w);
// The pose `at` along keys sorted by their place, eased between each two.
PoseParams sample(const std::vector<Key>& keys, float at);
PoseParams lying();
// Taking blows, falling, lying and getting up; empty for other clips.
std::vector<Key> hurtKeys(std::string_view clip, const PoseParams& s);

} // namespace content::detail
