#pragma once

#include "engine/body.hpp"

#include <string_view>

namespace content {

// A body's pose as a handful of joint angles (radians) and offsets (metres): what the clips key.
struct PoseParams {
    float drop = 0.0f;  // hips lowered
    float lift = 0.0f;  // the whole body off the ground (jumps, blows that lift)
    float fall = 0.0f;  // 0 upright .. 1 lying on the back
    float lean = 0.0f;  // spine forward
    float twist = 0.0f; // chest turned, lead shoulder forward
    float head = 0.0f;  // head nodded forward
    float shoulderL = 0.0f, spreadL = 0.1f, elbowL = 0.0f;
    float shoulderR = 0.0f, spreadR = 0.1f, elbowR = 0.0f;
    float hipL = 0.0f, kneeL = 0.0f;
    float hipR = 0.0f, kneeR = 0.0f;
    float legSpread = 0.0f;
    // The head turned about the neck to the body's left: the picture turns faces a little
    // towards the camera. No clip keys it.
    float gaze = 0.0f;
};

PoseParams blendPose(const PoseParams& a, const PoseParams& b, float w);
// The same pose with its left and right sides swapped.
PoseParams mirrorPose(const PoseParams& p);

// The pose of a clip (an animator state's name) `time` seconds in. `impact` is when the clip's
// blow lands (its hit event), negative for clips without one: attack clips reach their full
// extension exactly then and hold it for a moment.
PoseParams clipPose(std::string_view clip, float time, float duration, float impact, bool loops,
                    const eng::BodyLook& look);

// How long a change of clip cross-fades: short enough that a blow is fully out by its impact.
float crossFadeSeconds(std::string_view clip, float impact);

// The bones of a posed body whose feet stand at `root` (x forward, y up).
void poseBody(const PoseParams& p, const eng::BodyFrame& frame, const eng::Mat4& root,
              eng::BoneMatrices& out);

} // namespace content
