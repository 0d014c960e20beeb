#pragma once

#include "engine/draw_list.hpp"

#include <string_view>
#include <vector>

namespace eng {
class World;
} // namespace eng

namespace app {

// What a unit's face and body show of the moment, read from the clips units play and where
// they stand; the picture's own, never the game's.

// The blows that land hard enough to be shouted: those that end a combo, fly or knock down.
bool heavyBlow(std::string_view clip);

// The face for the clip a unit plays `time` seconds in (its blow landing at `impact`), the flash
// of a blow just taken, and whether its street is won.
eng::FaceState faceFor(std::string_view clip, float time, float impact, float hitFlash, bool won);

// A unit in the middle of a blow, as the one it may strike sees it.
struct Striker {
    bool enemy = false;
    eng::Vec3 at{0.0f};
    std::string_view clip;
};
// Every unit of the world now swinging a blow (the views stay valid for the frame).
std::vector<Striker> strikersOf(const eng::World& world);

// Where the blow came from that a unit standing at `at`, facing `facing` along X, reels from in
// `hurtClip`: from the nearest striker of the other side, by its blow (a kick lands low, a
// punch high) and by the side it stands on; with none near, by the hurt clip (Hit2 the body).
eng::HitFrom hitFromOf(bool enemy, eng::Vec3 at, float facing, std::string_view hurtClip,
                       const std::vector<Striker>& strikers);

// Whether a clip is a unit reeling from a blow on its feet.
bool reeling(std::string_view clip);

// The pose a reeling unit is drawn in for where the blow came from.
std::string_view reactionClip(eng::HitFrom from, std::string_view hurtClip);

} // namespace app
