#include "content/clip_keys.hpp"

#include "state/clips.hpp"

#include <algorithm>

namespace content::detail {

PoseParams lerp(const PoseParams& a, const PoseParams& b, float w) {
    auto m = [w](float x, float y) { return x + (y - x) * w; };
    PoseParams r;
    r.drop = m(a.drop, b.drop);
    r.lift = m(a.lift, b.lift);
    r.fall = m(a.fall, b.fall);
    r.lean = m(a.lean, b.lean);
    r.twist = m(a.twist, b.twist);
    r.head = m(a.head, b.head);
    r.shoulderL = m(a.shoulderL, b.shoulderL);
    r.spreadL = m(a.spreadL, b.spreadL);
    r.elbowL = m(a.elbowL, b.elbowL);
    r.shoulderR = m(a.shoulderR, b.shoulderR);
    r.spreadR = m(a.spreadR, b.spreadR);
    r.elbowR = m(a.elbowR, b.elbowR);
    r.hipL = m(a.hipL, b.hipL);
    r.kneeL = m(a.kneeL, b.kneeL);
    r.hipR = m(a.hipR, b.hipR);
    r.kneeR = m(a.kneeR, b.kneeR);
    r.legSpread = m(a.legSpread, b.legSpread);
    return r;
}

PoseParams sample(const std::vector<Key>& keys, float at) {
    if (keys.empty()) {
        return {};
    }
    if (at <= keys.front().at) {
        return keys.front().pose;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (at <= keys[i].at) {
            const float span = std::max(1e-4f, keys[i].at - keys[i - 1].at);
            float w = std::clamp((at - keys[i - 1].at) / span, 0.0f, 1.0f);
            w = w * w * (3.0f - 2.0f * w);
            return lerp(keys[i - 1].pose, keys[i].pose, w);
        }
    }
    return keys.back().pose;
}

// Flat on the back, seen from the side: a body laid straight reads as a line on the ground, so
// the chest rolls a little towards the camera, the head lifts, one knee stands up and one arm
// is flung past the head.
PoseParams lying() {
    PoseParams p;
    p.fall = 1.0f;
    p.twist = 0.25f;
    p.head = 0.45f;
    p.shoulderL = -0.2f;
    p.spreadL = 0.9f;
    p.shoulderR = 2.5f;
    p.spreadR = 0.35f;
    p.elbowL = 0.6f;
    p.elbowR = 0.5f;
    p.hipL = 0.95f;
    p.kneeL = 1.6f;
    p.hipR = 0.1f;
    p.kneeR = 0.15f;
    p.legSpread = 0.18f;
    return p;
}

namespace {

// Reeling from a blow, by where it landed: the head, the body, or the back.
std::vector<Key> reelKeys(std::string_view clip, const PoseParams& s) {
    PoseParams h = s;
    if (clip == clips::Hit1) { // at the head: it snaps back and turns away, the guard flung open
        h.lean = -0.4f;
        h.head = -0.65f;
        h.twist = -0.35f;
        h.shoulderL = 0.25f;
        h.spreadL = 0.75f;
        h.elbowL = 0.5f;
        h.shoulderR = 0.5f;
        h.spreadR = 0.45f;
        h.hipL = 0.05f;
        h.kneeR = 0.45f;
    } else if (clip == clips::Hit2) { // into the body: folded over it, the knees giving
        h.lean = 0.6f;
        h.head = 0.35f;
        h.drop = 0.14f;
        h.shoulderL = h.shoulderR = 0.8f;
        h.elbowL = h.elbowR = 1.95f;
        h.kneeL = 0.5f;
        h.kneeR = 0.55f;
    } else { // from behind: pitched forward, the arms thrown back, a foot caught out
        h.lean = 0.45f;
        h.head = -0.3f;
        h.twist = 0.2f;
        h.shoulderL = -0.5f;
        h.shoulderR = -0.6f;
        h.spreadL = h.spreadR = 0.5f;
        h.elbowL = h.elbowR = 0.4f;
        h.hipR = -0.45f;
        h.kneeR = 0.6f;
    }
    // Snapped into fast, held, then a slower recovery through a smaller echo of it.
    return {{0.0f, s}, {0.18f, h}, {0.5f, h}, {0.75f, lerp(s, h, 0.35f)}, {1.0f, s}};
}

} // namespace

std::vector<Key> hurtKeys(std::string_view clip, const PoseParams& s) {
    if (clip == clips::Hit1 || clip == clips::Hit2 || clip == clips::HitBehind) {
        return reelKeys(clip, s);
    }
    if (clip == clips::KnockDown_Up || clip == clips::KnockDown_Down || clip == clips::Death) {
        PoseParams blown = s;
        blown.lift = clip == clips::KnockDown_Up ? 0.25f : 0.05f;
        blown.fall = 0.5f;
        blown.lean = -0.3f;
        blown.head = -0.4f;
        blown.shoulderL = blown.shoulderR = 1.6f;
        blown.spreadL = blown.spreadR = 0.6f;
        blown.elbowL = blown.elbowR = 0.4f;
        blown.hipL = 0.7f;
        blown.kneeL = 0.9f;
        if (clip == clips::KnockDown_Up) {
            return {{0.0f, s}, {0.3f, blown}, {1.0f, lerp(blown, lying(), 0.5f)}};
        }
        if (clip == clips::Death) {
            PoseParams buckle = s;
            buckle.drop = 0.3f;
            buckle.head = 0.5f;
            buckle.kneeL = buckle.kneeR = 1.2f;
            buckle.hipL = buckle.hipR = 0.5f;
            buckle.shoulderL = buckle.shoulderR = 0.1f;
            return {{0.0f, s}, {0.3f, buckle}, {0.75f, lying()}, {1.0f, lying()}};
        }
        return {{0.0f, lerp(blown, lying(), 0.5f)}, {1.0f, lying()}};
    }
    if (clip == clips::KnockDown_End || clip == clips::GroundHit) {
        PoseParams bounce = lying();
        bounce.lift = 0.08f;
        bounce.kneeL = 1.2f;
        bounce.hipL = 0.9f;
        bounce.head = 0.4f;
        return {{0.0f, lying()}, {0.3f, bounce}, {1.0f, lying()}};
    }
    if (clip == clips::Lying) {
        return {{0.0f, lying()}, {1.0f, lying()}};
    }
    if (clip == clips::StandUp) {
        PoseParams sit = lying();
        sit.fall = 0.45f;
        sit.drop = 0.5f;
        sit.hipL = sit.hipR = 1.4f;
        sit.kneeL = sit.kneeR = 2.0f;
        sit.lean = 0.5f;
        sit.shoulderL = sit.shoulderR = 0.6f;
        sit.spreadL = sit.spreadR = 0.3f;
        return {{0.0f, lying()}, {0.45f, sit}, {1.0f, s}};
    }
    return {};
}

} // namespace content::detail
