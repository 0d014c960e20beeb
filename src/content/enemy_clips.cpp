#include "content/enemy_clips.hpp"

#include "state/clips.hpp"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

// A wind-up eases into its pose over its first moments, then holds it, trembling a little, so
// that a player sees which blow is coming for as long as it lasts.
PoseParams held(const PoseParams& from, const PoseParams& to, float time) {
    const float w = std::clamp(time / 0.15f, 0.0f, 1.0f);
    PoseParams p = blendPose(from, to, w * w * (3.0f - 2.0f * w));
    p.drop += 0.008f * std::sin(time * 40.0f) * w;
    return p;
}

// The rear fist drawn back past the shoulder, the weight on the back foot.
PoseParams cocked(const PoseParams& s, float depth) {
    PoseParams p = s;
    p.lean = -0.15f * depth;
    p.twist = -0.55f * depth;
    p.shoulderR = -0.6f * depth;
    p.elbowR = 2.2f;
    p.spreadR = 0.5f;
    p.hipR = -0.3f;
    p.kneeR = 0.45f;
    p.drop = s.drop + 0.05f * depth;
    return p;
}

} // namespace

bool enemyWindUpPose(std::string_view clip, float time, const PoseParams& s, PoseParams& out) {
    PoseParams p = s;
    if (clip == clips::WindUp) {
        p = cocked(s, 1.0f);
    } else if (clip == clips::HeavyWindUp) { // further back, both feet dug in
        p = cocked(s, 1.6f);
        p.legSpread = s.legSpread + 0.08f;
    } else if (clip == clips::BreakWindUp) { // both fists raised high over the head
        p.lean = -0.25f;
        p.shoulderL = p.shoulderR = 2.9f;
        p.elbowL = p.elbowR = 0.6f;
        p.spreadL = p.spreadR = 0.2f;
        p.drop = s.drop + 0.06f;
    } else if (clip == clips::ThrowWindUp) { // the throwing arm up and back
        p.lean = -0.2f;
        p.twist = -0.6f;
        p.shoulderR = 2.6f;
        p.elbowR = 1.8f;
        p.shoulderL = 0.9f;
        p.elbowL = 0.4f;
    } else if (clip == clips::ChargeWindUp || clip == clips::Dash) { // head lowered, shoulder first
        p.lean = 0.75f;
        p.head = -0.35f;
        p.shoulderL = p.shoulderR = -0.4f;
        p.elbowL = p.elbowR = 1.2f;
        p.drop = s.drop + 0.15f;
        p.hipL = 0.7f;
        p.kneeL = 0.9f;
        p.hipR = -0.4f;
        p.kneeR = 0.3f;
    } else if (clip == clips::GrabWindUp || clip == clips::Squeeze) { // arms spread to take hold
        const bool squeeze = clip == clips::Squeeze;
        p.lean = squeeze ? -0.2f : 0.3f;
        p.shoulderL = p.shoulderR = 1.3f;
        p.spreadL = p.spreadR = squeeze ? 0.1f : 1.1f;
        p.elbowL = p.elbowR = squeeze ? 1.9f : 0.5f;
        p.drop = s.drop + 0.08f;
    } else if (clip == clips::Stunned) { // dazed: arms hanging, swaying
        p.shoulderL = p.shoulderR = 0.05f;
        p.elbowL = p.elbowR = 0.2f;
        p.head = 0.4f;
        p.lean = 0.25f + 0.12f * std::sin(time * 5.0f);
        p.twist = 0.3f * std::sin(time * 3.0f);
    } else {
        return false;
    }
    out = held(s, p, time);
    return true;
}

} // namespace content
