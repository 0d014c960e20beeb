#pragma once

#include <string_view>
#include <vector>

namespace content {

// The game's effects, each made by a recipe of our own synthesiser's parts: stereo, interleaved,
// at the mix rate. An unknown name gives nothing.
std::vector<float> renderEffect(std::string_view name);

} // namespace content
