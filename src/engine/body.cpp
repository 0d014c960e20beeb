/*
 * Turns a person's look into bone sizes and offsets, then places the posed skeleton in space.
 * boneParent defines the tree, bodyFrame measures each offset in the frame of that parent, and
 * poseBones multiplies offsets and rotations from the hips outward. The three must agree: a bone
 * given another parent also needs another offset, and must still come after its parent in the
 * enum.
 */
#include "engine/body.hpp"

namespace eng {

Bone boneParent(Bone b) {
    switch (b) {
    case Bone::Hips:
        // The root is its own parent, so a walk up the tree must stop at Hips; there is no other
        // end marker.
        return Bone::Hips;
    case Bone::Spine:
    case Bone::ThighL:
    case Bone::ThighR:
        return Bone::Hips;
    case Bone::Chest:
        return Bone::Spine;
    case Bone::Neck:
    case Bone::UpperArmL:
    case Bone::UpperArmR:
        return Bone::Chest;
    case Bone::Head:
        return Bone::Neck;
    case Bone::ForearmL:
        return Bone::UpperArmL;
    case Bone::HandL:
        return Bone::ForearmL;
    case Bone::ForearmR:
        return Bone::UpperArmR;
    case Bone::HandR:
        return Bone::ForearmR;
    case Bone::ShinL:
        return Bone::ThighL;
    case Bone::FootL:
        return Bone::ShinL;
    case Bone::ShinR:
        return Bone::ThighR;
    case Bone::FootR:
        return Bone::ShinR;
    case Bone::Count:
        break;
    }
    return Bone::Hips;
}

BodyFrame bodyFrame(const BodyLook& look) {
    BodyFrame f;
    const float h = look.height;
    // The leg shares add up to 1, and the sole adds 0.04. A height of 1.8 gives a leg of 0.846 and
    // a hip height of about 0.886, which puts the soles at ground level when standing straight.
    const float legLen = h * 0.47f;
    const float thigh = legLen * 0.52f;
    const float shin = legLen * 0.44f;
    const float footH = legLen * 0.04f + 0.04f;
    f.hipHeight = thigh + shin + footH;
    const float spine = h * 0.13f;
    const float chest = h * 0.16f;
    const float neck = h * 0.045f;
    const float headR = h * 0.082f * look.head;
    const float upper = h * 0.17f;
    const float fore = h * 0.15f;
    const float shoulder = h * 0.105f * look.shoulders;
    // Hip width follows only a fifth of the change in bulk: a bulk of 1.5 gives a factor of 1.1.
    const float hipW = h * 0.055f * (0.8f + 0.2f * look.bulk);
    // Offsets are measured from the parent's joint, so a forearm sits one upper-arm length down
    // and a shin one thigh length down. Left and right differ only in the sign of z. Changing a
    // length means changing the child's offset with it.
    auto set = [&](Bone b, Vec3 off, float len, float r) {
        f.offset[boneIndex(b)] = off;
        f.length[boneIndex(b)] = len;
        f.radius[boneIndex(b)] = r;
    };
    const float limb = 0.07f * look.bulk;
    set(Bone::Hips, {0.0f, f.hipHeight, 0.0f}, 0.0f, 0.13f * look.bulk);
    set(Bone::Spine, {0.0f, 0.02f, 0.0f}, spine, 0.13f * look.bulk);
    set(Bone::Chest, {0.0f, spine, 0.0f}, chest, 0.15f * look.bulk);
    set(Bone::Neck, {0.0f, chest, 0.0f}, neck, 0.045f * look.bulk);
    set(Bone::Head, {0.0f, neck, 0.0f}, headR * 2.0f, headR);
    set(Bone::UpperArmL, {0.0f, chest * 0.88f, shoulder}, upper, limb);
    set(Bone::ForearmL, {0.0f, -upper, 0.0f}, fore, limb * 0.88f);
    set(Bone::HandL, {0.0f, -fore, 0.0f}, 0.09f, limb * 0.95f);
    set(Bone::UpperArmR, {0.0f, chest * 0.88f, -shoulder}, upper, limb);
    set(Bone::ForearmR, {0.0f, -upper, 0.0f}, fore, limb * 0.88f);
    set(Bone::HandR, {0.0f, -fore, 0.0f}, 0.09f, limb * 0.95f);
    set(Bone::ThighL, {0.0f, -0.02f, hipW}, thigh, limb * 1.35f);
    set(Bone::ShinL, {0.0f, -thigh, 0.0f}, shin, limb * 1.1f);
    set(Bone::FootL, {0.0f, -shin, 0.0f}, footH, 0.05f);
    set(Bone::ThighR, {0.0f, -0.02f, -hipW}, thigh, limb * 1.35f);
    set(Bone::ShinR, {0.0f, -thigh, 0.0f}, shin, limb * 1.1f);
    set(Bone::FootR, {0.0f, -shin, 0.0f}, footH, 0.05f);
    return f;
}

void poseBones(const BodyFrame& frame, const BonePose& pose, const Mat4& root, BoneMatrices& out) {
    // Parents come before their children in the bone order.
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const Bone b = static_cast<Bone>(i);
        // The parent's matrix is read back from `out`, so it must already have been written in
        // this pass.
        const Mat4& parent = b == Bone::Hips ? root : out[boneIndex(boneParent(b))];
        Mat4 m = parent;
        // The w of 1 makes the parent's translation count, so the offset becomes a joint position
        // while the parent's rotation stays in the other columns.
        m[3] = parent * Vec4(frame.offset[i], 1.0f);
        // Rotating last turns the bone about its own joint: its position stays, while the bones
        // below it swing along.
        out[i] = m * glm::mat4_cast(pose[i]);
    }
}

} // namespace eng
