#pragma once

#include "engine/body.hpp"

#include <cstdint>
#include <vector>

namespace desktop {

// One vertex of a body: position and normal in its bone's frame, linear colour, the bone.
struct BodyVertex {
    float pos[3];
    float normal[3];
    float color[3];
    float bone;
};

// A smooth, rounded body for a look: capsule limbs, an ellipsoid torso, fists, feet, and a head
// with eyes, brows, nose, mouth, ears, hair and headgear, each part riding one bone.
struct BodyMesh {
    std::vector<BodyVertex> vertices;
    std::vector<std::uint32_t> indices;
};

BodyMesh buildBodyMesh(const eng::BodyLook& look);

} // namespace desktop
