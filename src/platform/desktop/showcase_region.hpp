#pragma once

#include "engine/math.hpp"
#include "engine/ui.hpp"

#include <optional>

namespace eng {
struct DrawList;
}

namespace desktop {

// A rectangle of the window in pixels, from its bottom left as the GL counts them.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Where the pictures of `now` and `shown` can differ when they differ only by the motion of
// their people on show (see eng::pictureChange): the window pixels those people, and their
// shadows (`shadow` presses a point onto the ground where its shadow falls), cover in either, with
// a margin. None when it cannot be bounded (a person on show behind the eye, one holding
// something, lists that differ otherwise): draw it all then.
std::optional<PixelRect> showcaseRegion(const eng::DrawList& now, const eng::DrawList& shown,
                                        const eng::Mat4& shadow, int width, int height);

// Leaves in `list` only the canvas items that may draw inside `area` (canvas pixels), in their
// order: a picture drawn again only there looks the same without the others, and costs the GL a
// draw less for each.
void keepUiWithin(eng::DrawList& list, const eng::Rect& area);

} // namespace desktop
