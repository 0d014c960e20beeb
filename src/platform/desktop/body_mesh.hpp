#pragma once

#include "engine/body.hpp"
#include "engine/draw_list.hpp"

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

// How finely a body is cut: in full on show (menus, selection), a little coarser in the street,
// where a body is a few hundred pixels tall at most, and coarse, without the face, for the
// shadow it casts. The crowd's cut (the lower qualities' street) is as coarse as the shadow's,
// without the trims and the hair's strands, but keeps a simpler face.
enum class BodyDetail { Full, Street, Shadow, Crowd };

// The face wears `expression`; a shadow's cut has no face, so any expression casts the same one.
BodyMesh buildBodyMesh(const eng::BodyLook& look, BodyDetail detail = BodyDetail::Full,
                       eng::FaceState expression = eng::FaceState::Calm);

} // namespace desktop
