#pragma once

namespace eng {
class Object;
class World;
} // namespace eng

namespace content {

// The HUD's boss bar (its name and health across the top), the entrance banner and the count of
// helpers it called in, under `hud`; all hidden until a boss makes its entrance.
void buildBossHud(eng::World& w, eng::Object& hud);

} // namespace content
