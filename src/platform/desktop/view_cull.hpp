#pragma once

#include "engine/body.hpp"
#include "engine/math.hpp"
#include "platform/desktop/body_mesh.hpp"

#include <array>
#include <optional>

// What need not be drawn: a box or body wholly outside the picture costs the software GL its
// vertex work all the same, on the thread that feeds its drawing threads.
namespace desktop {

struct Bounds {
    eng::Vec3 lo{0.0f};
    eng::Vec3 hi{0.0f};
};

// False only when the box, carried into clip space by `clip`, lies wholly beyond one side of the
// picture (left, right, below, above, nearer than the near plane, past the far one).
bool mayShow(const eng::Mat4& clip, const Bounds& box);

// For each bone, in its own frame, the centre and radius of a sphere round the part of the body
// it carries; a radius below zero where it carries none.
using PartSpheres = std::array<eng::Vec4, eng::kBoneCount>;
PartSpheres partSpheres(const BodyMesh& body);

// A box holding the posed body; nothing when it carries no part.
std::optional<Bounds> posedBounds(const PartSpheres& parts, const eng::BoneMatrices& bones);

// Whether the posed body, carried into clip space by `clip`, can show; a pose that is not finite
// is left for the GL to make what it can of.
bool bodyMayShow(const eng::Mat4& clip, const PartSpheres& parts, const eng::BoneMatrices& bones);

} // namespace desktop
