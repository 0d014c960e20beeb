#pragma once

#include "engine/draw_list.hpp"
#include "engine/ui.hpp"

#include <optional>

namespace app {

// The shape of the picture the fight is framed for: a wide screen.
inline constexpr float kWidePicture = 16.0f / 9.0f;

// Where a unit is drawn in a picture `aspect` times as wide as it is tall, from its posed bones
// and their girth: its bounds as fractions of the picture, x from the left and y from the top.
// Nothing when any of it is behind the camera.
std::optional<eng::Rect> screenBounds(const eng::DrawCamera& camera, const eng::DrawUnit& unit, float aspect);

// Grows `bounds` (fractions of the picture, x from the left and y from the top) to take in the
// world point `at` as `viewProj` draws it; false when the point is behind the camera.
bool takeIntoPicture(const eng::Mat4& viewProj, eng::Vec3 at, eng::Rect& bounds);

// The fighter the player plays in a frame (not one on show in a menu), or none.
const eng::DrawUnit* playedFighter(const eng::DrawList& list);

} // namespace app
