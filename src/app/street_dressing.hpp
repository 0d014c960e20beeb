#pragma once

#include "engine/draw_list.hpp"

namespace app {

// Dresses a level's street for the frame from its district and its own arrangement: sky, fog and
// light, facades with doors, windows and signs, lamps, the district's props, and a skyline that
// slides slower than the street. Boxes the world already holds are recoloured to the district.
// The street runs between fromX and toX; the camera stands at `camera`; what moves on its own
// (a passing train) moves by `now`, in real seconds.
void dressStreet(int level, float fromX, float toX, eng::Vec3 camera, double now, eng::DrawList& out);

} // namespace app
