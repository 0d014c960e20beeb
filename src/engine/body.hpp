#pragma once

#include "engine/math.hpp"

#include <array>
#include <cstddef>

namespace eng {

// The skeleton every person in the game shares, and how one person's body is shaped on it. The
// game poses the bones; the platform builds and skins the mesh from the same proportions.

enum class Bone : std::size_t {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    UpperArmL,
    ForearmL,
    HandL,
    UpperArmR,
    ForearmR,
    HandR,
    ThighL,
    ShinL,
    FootL,
    ThighR,
    ShinR,
    FootR,
    Count
};
inline constexpr std::size_t kBoneCount = static_cast<std::size_t>(Bone::Count);
constexpr std::size_t boneIndex(Bone b) {
    return static_cast<std::size_t>(b);
}

enum class HairStyle { Short, Spiky, Ponytail, Bald, Mohawk, Slick };
enum class Headgear { None, Cap, Headband, Beanie, Helmet, Shades };
enum class Outfit { Tee, Jacket, Tank, Coat, Suit };

// One person's look: build, silhouette, palette and stance. Colours are linear RGB.
struct BodyLook {
    float height = 1.8f;    // metres, crown to sole
    float bulk = 1.0f;      // girth of torso and limbs
    float shoulders = 1.0f; // shoulder width
    float head = 1.0f;      // head size
    Vec3 skin{0.80f, 0.56f, 0.42f};
    Vec3 top{0.2f, 0.3f, 0.7f};
    Vec3 bottom{0.15f, 0.15f, 0.2f};
    Vec3 shoes{0.1f, 0.1f, 0.1f};
    Vec3 hair{0.1f, 0.07f, 0.05f};
    Vec3 accent{0.9f, 0.9f, 0.9f};
    HairStyle hairStyle = HairStyle::Short;
    Headgear headgear = Headgear::None;
    Outfit outfit = Outfit::Tee;
    bool beard = false;
    bool gloves = false;
    bool shoulderPads = false;
    // Stance: how high the fists are held (0 low .. 1 at the chin), how wide the feet.
    float guard = 0.7f;
    float stanceWidth = 1.0f;

    bool operator==(const BodyLook&) const = default;
};

// Bone lengths and where each bone sits on its parent, in the parent's frame (x forward, y up,
// z to the body's left), from a look's proportions.
struct BodyFrame {
    std::array<Vec3, kBoneCount> offset{};
    std::array<float, kBoneCount> length{};
    std::array<float, kBoneCount> radius{};
    float hipHeight = 0.9f;
};

BodyFrame bodyFrame(const BodyLook& look);
// The parent of each bone; Hips has none (its own index).
Bone boneParent(Bone b);

// Local rotations of every bone (identity: standing straight, arms down).
using BonePose = std::array<Quat, kBoneCount>;
using BoneMatrices = std::array<Mat4, kBoneCount>;

// Each bone's frame in the space of `root`, posed: root * offsets and rotations down the chain.
void poseBones(const BodyFrame& frame, const BonePose& pose, const Mat4& root, BoneMatrices& out);

} // namespace eng
