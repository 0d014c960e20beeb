#pragma once

#include <string_view>
#include <vector>

namespace desktop {

// A small picture drawn in code for a button: coins, lock, gear, share, music, sound, play.
// Returns `size` x `size` RGBA pixels, white on clear (tinted when drawn), or nothing for an
// unknown name.
std::vector<unsigned char> iconPixels(std::string_view name, int size);

} // namespace desktop
