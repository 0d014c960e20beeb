#pragma once

namespace eng {
struct DrawList;
}

namespace web {

// Whether a knock-down blow (its ring on the street) landed since the frame drawn at `since`
// (real seconds, the draw list's clock): the page buzzes the phone for it once.
bool heavyBlowSince(const eng::DrawList& frame, double since);

} // namespace web
