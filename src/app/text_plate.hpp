#pragma once

#include "engine/draw_list.hpp"

#include <string_view>

namespace app {

// Where a line of text sits inside its label's box: an estimate from its length and size (the
// face's average letter is a little over half its size wide), never wider than the box.
eng::Rect textExtent(const eng::Rect& box, float size, std::string_view text, eng::TextAlign align);

// How much of the point is covered by the fills already in the list, 0 (the street alone) to 1.
float coverAt(const eng::DrawList& out, eng::Vec2 at);

// Light text where the street shows through gets a dark plate behind it, so that it reads at
// 4.5 to 1 or better whatever the street's colours; dark text is written on light fills only.
void plateIfSeeThrough(eng::DrawList& out, const eng::Rect& extent, eng::Vec4 text);
// Whether an item is such a plate.
bool isTextPlate(const eng::UiItem& item);

} // namespace app
