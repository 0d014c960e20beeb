#pragma once

#include <vector>

namespace web {

// The game's own icon for an installed page, `size` x `size` opaque RGBA: the menus' night blue,
// a gold ring and the play button's shape, drawn by the buttons' icon code.
std::vector<unsigned char> appIconPixels(int size);

} // namespace web
