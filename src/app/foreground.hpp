#pragma once

#include "content/districts.hpp"
#include "engine/draw_list.hpp"
#include "engine/ui.hpp"

#include <optional>
#include <vector>

namespace app {

// How much of a piece of the foreground still shows where it passes over a person the player
// must see (the fighter, an enemy in reach), and over any other person in the fight.
inline constexpr float kForegroundOverKept = 0.08f;
inline constexpr float kForegroundOverOthers = 0.35f;

// The people a foreground piece gives way to: their bounds in the picture (fractions) and how
// much of a piece may show over each.
struct KeptClear {
    eng::Rect bounds;
    float most = kForegroundOverKept;
};

// The pieces that pass between the camera and the fight, at their own pace: posts, pillars and
// railings slide by faster than the street (nearer the camera), signs and lanterns hang over the
// top of the picture, rain falls close by, paper and leaves blow across. Each district its own.
// All of it comes from the street's seed and the real time, never from the game's random numbers,
// and all of it is see-through (PropKind::Foreground); over a person in `kept` a piece fades to
// that person's share.
void addForeground(const content::District& d, unsigned seed, const eng::DrawCamera& camera, double now,
                   const std::vector<KeptClear>& kept, eng::DrawList& out);

// The people of a frame's fight, each with the share of a piece that may show over it: the
// fighter and the enemies in its reach little, the others more.
std::vector<KeptClear> keptClearOf(const eng::DrawList& list);

// Where a box stands in the wide picture, as fractions (x from the left, y from the top); none
// when any of it is behind the camera.
std::optional<eng::Rect> boxInPicture(const eng::DrawCamera& camera, eng::Vec3 center, eng::Vec3 size);

} // namespace app
