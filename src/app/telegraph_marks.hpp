#pragma once

namespace eng {
class World;
struct DrawList;
} // namespace eng

namespace app {

// The glints of the enemies' heavy wind-ups: one over the drawn-back fist of a heavy blow, one
// over each raised fist of a blow that breaks a guard, flashing while the wind-up lasts.
void addTelegraphMarks(const eng::World& world, eng::DrawList& out);

} // namespace app
