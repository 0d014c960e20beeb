#pragma once

#include "engine/draw_list.hpp"

namespace eng {
class World;
} // namespace eng

namespace app {

// The fight's HUD dressed as the game's own: plates with a rim behind the clock and the counts,
// and the fighter's portrait beside its health bar, its face as the fighter's face is now.
// Drawn behind the HUD's own widgets, wherever the window's layout put them; the picture's
// only, never the game's.
void styleHud(const eng::World& world, eng::DrawList& out);

} // namespace app
