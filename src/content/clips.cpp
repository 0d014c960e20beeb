#include "content/clips.hpp"

#include "content/enemy_clips.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace content {

namespace {

constexpr float kPi = 3.14159265f;

struct Key {
    float at; // a fraction of the clip, or for attacks 0 start, 1 impact, 2 end
    PoseParams pose;
};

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

// The fighting stance a look holds between actions.
PoseParams stance(const eng::BodyLook& look) {
    PoseParams s;
    s.drop = 0.04f * look.stanceWidth;
    s.lean = 0.08f;
    s.twist = 0.3f;
    s.shoulderL = 0.35f + 0.35f * look.guard;
    s.elbowL = 1.3f + 1.0f * look.guard;
    s.shoulderR = 0.2f + 0.3f * look.guard;
    s.elbowR = 1.5f + 0.9f * look.guard;
    s.spreadL = s.spreadR = 0.18f;
    s.hipL = 0.22f * look.stanceWidth;
    s.kneeL = 0.2f;
    s.hipR = -0.18f * look.stanceWidth;
    s.kneeR = 0.28f;
    s.legSpread = 0.04f * look.stanceWidth;
    return s;
}

PoseParams relaxed() {
    PoseParams r;
    r.shoulderL = 0.1f;
    r.shoulderR = 0.1f;
    r.elbowL = 0.3f;
    r.elbowR = 0.3f;
    return r;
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

bool has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// An attack's keys: from the stance to a chambered pose, out to the blow at impact, held a
// moment, and back.
std::vector<Key> attack(const PoseParams& s, const PoseParams& chamber, const PoseParams& blow) {
    return {{0.0f, s}, {0.55f, chamber}, {1.0f, blow}, {1.3f, blow}, {2.0f, s}};
}

// The hands' blows, chambered in c and landing in b; false for a kick.
bool handBlow(std::string_view clip, PoseParams& c, PoseParams& b) {
    if (clip == "Punch1") { // the lead hand's jab
        c.elbowL = 2.4f;
        c.twist = 0.45f;
        b.shoulderL = 1.55f;
        b.elbowL = 0.05f;
        b.twist = 0.05f;
        b.lean = 0.16f;
    } else if (clip == "Swing") { // a weapon from overhead down to the front
        c.shoulderR = 2.9f;
        c.elbowR = 1.3f;
        c.twist = 0.5f;
        c.lean = -0.1f;
        b.shoulderR = 1.55f;
        b.elbowR = 0.05f;
        b.twist = -0.45f;
        b.lean = 0.2f;
    } else if (clip == "GroundPunch") { // down at a fallen foe
        c.drop = 0.2f;
        c.elbowR = 2.2f;
        b.drop = 0.42f;
        b.lean = 0.75f;
        b.shoulderR = 0.9f;
        b.elbowR = 0.05f;
        b.kneeL = 0.9f;
        b.hipL = 0.8f;
        b.kneeR = 1.1f;
        b.hipR = 0.1f;
    } else if (clip == "RunningPunch") { // a leaping straight
        c.lift = 0.1f;
        c.elbowR = 2.2f;
        b.lift = 0.12f;
        b.lean = 0.45f;
        b.shoulderR = 1.6f;
        b.elbowR = 0.0f;
        b.twist = -0.5f;
        b.hipR = -0.6f;
        b.kneeR = 1.0f;
    } else if (clip == "Punch3") { // the rear uppercut that ends a combo
        c.drop = 0.14f;
        c.shoulderR = 0.3f;
        c.elbowR = 1.8f;
        c.twist = 0.4f;
        b.drop = 0.0f;
        b.lift = 0.04f;
        b.lean = -0.12f;
        b.shoulderR = 2.4f;
        b.elbowR = 0.9f;
        b.twist = -0.5f;
    } else if (clip == "ThrowPunch") { // both hands up and over, heaving the one held
        c.shoulderL = c.shoulderR = 1.2f;
        c.elbowL = c.elbowR = 1.0f;
        c.drop = 0.12f;
        b.shoulderL = b.shoulderR = 2.9f;
        b.elbowL = b.elbowR = 0.4f;
        b.lean = -0.3f;
    } else if (has(clip, "Punch")) { // the rear cross (Punch2, an enemy's punch)
        c.twist = 0.5f;
        c.elbowR = 2.3f;
        b.shoulderR = 1.55f;
        b.elbowR = 0.05f;
        b.twist = -0.45f;
        b.lean = 0.2f;
        b.hipR = -0.3f;
    } else {
        return false;
    }
    return true;
}

// The feet's blows, chambered in c and landing in b.
void footBlow(std::string_view clip, PoseParams& c, PoseParams& b) {
    if (clip == "Kick2") { // the rear roundhouse
        c.hipR = 1.0f;
        c.kneeR = 1.9f;
        c.twist = -0.5f;
        b.hipR = 1.45f;
        b.kneeR = 0.12f;
        b.twist = -0.9f;
        b.lean = -0.35f;
        b.legSpread = 0.15f;
    } else if (clip == "JumpKick" || clip == "RunningKick") { // a flying kick
        c.lift = 0.3f;
        c.hipL = 1.3f;
        c.kneeL = 1.9f;
        c.kneeR = 1.4f;
        b.lift = 0.42f;
        b.lean = -0.4f;
        b.hipL = 1.55f;
        b.kneeL = 0.05f;
        b.hipR = -0.2f;
        b.kneeR = 1.5f;
    } else if (clip == "KneeKick" || clip == "SpinKick") { // a knee up into the one held; the spin
        c.hipR = 0.8f;
        c.kneeR = 2.0f;
        b.hipR = 1.7f;
        b.kneeR = 2.2f;
        b.lean = 0.15f;
        if (clip == "SpinKick") { // a whole turn, arms out, the leg swept round
            c.twist = 1.6f;
            b.twist = -3.0f;
            b.kneeR = 0.1f;
            b.spreadL = b.spreadR = 1.2f;
        }
    } else if (clip == "GroundKick") { // a stamp
        c.hipL = 1.2f;
        c.kneeL = 1.6f;
        b.hipL = 0.5f;
        b.kneeL = 0.1f;
        b.lean = 0.1f;
    } else { // the lead front kick (Kick1, an enemy's kick)
        c.hipL = 1.3f;
        c.kneeL = 1.9f;
        c.lean = -0.05f;
        b.hipL = 1.5f;
        b.kneeL = 0.08f;
        b.lean = -0.25f;
    }
}

std::vector<Key> attackKeys(std::string_view clip, const PoseParams& s) {
    PoseParams c = s;
    PoseParams b = s;
    if (!handBlow(clip, c, b)) {
        footBlow(clip, c, b);
    }
    return attack(s, c, b);
}

// Walking, running, guarding and jumping; empty for other clips.
std::vector<Key> moveKeys(std::string_view clip, const PoseParams& s) {
    if (clip == "Walk" || clip == "Run") {
        const bool run = clip == "Run";
        const float stride = run ? 0.75f : 0.45f;
        PoseParams a = relaxed();
        a.lean = run ? 0.3f : 0.06f;
        a.elbowL = a.elbowR = run ? 1.6f : 0.5f;
        PoseParams l = a; // left leg forward, right arm forward
        l.hipL = stride;
        l.kneeL = 0.1f;
        l.hipR = -stride * 0.7f;
        l.kneeR = run ? 1.2f : 0.5f;
        l.shoulderR = stride * 0.9f;
        l.shoulderL = -stride * 0.6f;
        PoseParams r = a;
        r.hipR = stride;
        r.kneeR = 0.1f;
        r.hipL = -stride * 0.7f;
        r.kneeL = run ? 1.2f : 0.5f;
        r.shoulderL = stride * 0.9f;
        r.shoulderR = -stride * 0.6f;
        PoseParams mid = a;
        mid.drop = -0.02f;
        mid.lift = run ? 0.06f : 0.0f;
        mid.kneeL = mid.kneeR = 0.3f;
        return {{0.0f, l}, {0.25f, mid}, {0.5f, r}, {0.75f, mid}, {1.0f, l}};
    }
    if (clip == "Defend") {
        PoseParams g = s;
        g.drop = 0.09f;
        g.lean = 0.18f;
        g.shoulderL = g.shoulderR = 1.15f;
        g.elbowL = g.elbowR = 2.45f;
        g.spreadL = g.spreadR = 0.05f;
        g.head = 0.25f;
        g.twist = 0.1f;
        return {{0.0f, g}, {1.0f, g}};
    }
    if (clip == "Jump") {
        PoseParams crouch = s;
        crouch.drop = 0.25f;
        crouch.hipL = crouch.hipR = 0.7f;
        crouch.kneeL = crouch.kneeR = 1.3f;
        PoseParams tuck = s;
        tuck.lift = 0.2f;
        tuck.hipL = 1.1f;
        tuck.kneeL = 1.8f;
        tuck.hipR = 0.6f;
        tuck.kneeR = 1.6f;
        tuck.shoulderL = tuck.shoulderR = 1.0f;
        return {{0.0f, crouch}, {0.3f, tuck}, {0.8f, tuck}, {1.0f, s}};
    }
    return {};
}

// Taking blows, falling, lying and getting up; empty for other clips.
std::vector<Key> hurtKeys(std::string_view clip, const PoseParams& s) {
    if (clip == "Hit1" || clip == "Hit2") {
        PoseParams h = s;
        if (clip == "Hit1") { // the head snaps back
            h.lean = -0.35f;
            h.head = -0.5f;
            h.twist = -0.2f;
            h.shoulderL = 0.3f;
            h.spreadL = 0.6f;
            h.elbowL = 0.6f;
        } else { // folded over a body blow
            h.lean = 0.55f;
            h.head = 0.3f;
            h.drop = 0.12f;
            h.shoulderL = h.shoulderR = 0.8f;
            h.elbowL = h.elbowR = 1.9f;
        }
        return {{0.0f, s}, {0.25f, h}, {0.55f, h}, {1.0f, s}};
    }
    if (clip == "KnockDown_Up" || clip == "KnockDown_Down" || clip == "Death") {
        PoseParams blown = s;
        blown.lift = clip == "KnockDown_Up" ? 0.25f : 0.05f;
        blown.fall = 0.5f;
        blown.lean = -0.3f;
        blown.head = -0.4f;
        blown.shoulderL = blown.shoulderR = 1.6f;
        blown.spreadL = blown.spreadR = 0.6f;
        blown.elbowL = blown.elbowR = 0.4f;
        blown.hipL = 0.7f;
        blown.kneeL = 0.9f;
        if (clip == "KnockDown_Up") {
            return {{0.0f, s}, {0.3f, blown}, {1.0f, lerp(blown, lying(), 0.5f)}};
        }
        if (clip == "Death") {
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
    if (clip == "KnockDown_End" || clip == "GroundHit") {
        PoseParams bounce = lying();
        bounce.lift = 0.08f;
        bounce.kneeL = 1.2f;
        bounce.hipL = 0.9f;
        bounce.head = 0.4f;
        return {{0.0f, lying()}, {0.3f, bounce}, {1.0f, lying()}};
    }
    if (clip == "Lying") {
        return {{0.0f, lying()}, {1.0f, lying()}};
    }
    if (clip == "StandUp") {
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

std::vector<Key> stateKeys(std::string_view clip, const eng::BodyLook& look, const PoseParams& s) {
    if (auto keys = moveKeys(clip, s); !keys.empty()) {
        return keys;
    }
    if (auto keys = hurtKeys(clip, s); !keys.empty()) {
        return keys;
    }
    if (clip == "Pickup") {
        PoseParams down = s;
        down.drop = 0.4f;
        down.lean = 0.8f;
        down.hipL = 0.9f;
        down.kneeL = 1.4f;
        down.hipR = 0.3f;
        down.kneeR = 1.5f;
        down.shoulderR = 1.1f;
        down.elbowR = 0.1f;
        return {{0.0f, s}, {0.5f, down}, {1.0f, s}};
    }
    if (clip == "Victory") {
        PoseParams up = relaxed();
        up.shoulderR = 3.0f;
        up.elbowR = 0.2f;
        up.spreadR = 0.3f;
        up.head = -0.2f;
        PoseParams up2 = up;
        up2.lift = 0.08f;
        up2.shoulderL = 0.6f;
        up2.elbowL = 1.6f;
        return {{0.0f, up}, {0.5f, up2}, {1.0f, up}};
    }
    // Idle: the stance, breathing.
    PoseParams in = s;
    in.drop = s.drop + 0.02f;
    in.elbowL += 0.08f;
    in.shoulderR += 0.05f;
    (void)look;
    return {{0.0f, s}, {0.5f, in}, {1.0f, s}};
}

bool isAttack(std::string_view clip) {
    return has(clip, "Punch") || has(clip, "Kick") || clip == "Swing";
}

eng::Quat rot(eng::Vec3 axis, float angle) {
    return glm::angleAxis(angle, axis);
}

} // namespace

PoseParams blendPose(const PoseParams& a, const PoseParams& b, float w) {
    return lerp(a, b, std::clamp(w, 0.0f, 1.0f));
}

PoseParams clipPose(std::string_view clip, float time, float duration, float impact, bool loops,
                    const eng::BodyLook& look) {
    const PoseParams s = stance(look);
    const float d = std::max(0.05f, duration);
    if (PoseParams held; enemyWindUpPose(clip, time, s, held)) {
        return held;
    }
    if (isAttack(clip)) {
        const float hit = impact > 0.0f && impact < d ? impact : d * 0.45f;
        const float at = time <= hit ? time / hit : 1.0f + (time - hit) / std::max(1e-3f, d - hit);
        return sample(attackKeys(clip, s), std::clamp(at, 0.0f, 2.0f));
    }
    float at = time / d;
    at = loops ? at - std::floor(at) : std::clamp(at, 0.0f, 1.0f);
    return sample(stateKeys(clip, look, s), at);
}

float crossFadeSeconds(std::string_view clip, float impact) {
    if (isAttack(clip)) {
        return std::min(0.08f, impact > 0.0f ? impact * 0.5f : 0.08f);
    }
    if (has(clip, "Hit") || has(clip, "KnockDown")) {
        return 0.05f;
    }
    return 0.15f;
}

void poseBody(const PoseParams& p, const eng::BodyFrame& frame, const eng::Mat4& root,
              eng::BoneMatrices& out) {
    using eng::Bone;
    using eng::boneIndex;
    const eng::Vec3 X{1, 0, 0};
    const eng::Vec3 Y{0, 1, 0};
    const eng::Vec3 Z{0, 0, 1};
    eng::BonePose pose;
    pose.fill(eng::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    // Leaning forward turns the spine's +y towards +x: a negative turn about z.
    pose[boneIndex(Bone::Spine)] = rot(Z, -p.lean * 0.5f) * rot(Y, p.twist * 0.5f);
    pose[boneIndex(Bone::Chest)] = rot(Z, -p.lean * 0.5f) * rot(Y, p.twist * 0.5f);
    pose[boneIndex(Bone::Neck)] = rot(Z, -p.head * 0.4f);
    pose[boneIndex(Bone::Head)] = rot(Z, -p.head * 0.6f);
    // Limbs hang along -y; a positive turn about z swings them forward.
    pose[boneIndex(Bone::UpperArmL)] = rot(Z, p.shoulderL) * rot(X, -p.spreadL);
    pose[boneIndex(Bone::ForearmL)] = rot(Z, p.elbowL);
    pose[boneIndex(Bone::UpperArmR)] = rot(Z, p.shoulderR) * rot(X, p.spreadR);
    pose[boneIndex(Bone::ForearmR)] = rot(Z, p.elbowR);
    pose[boneIndex(Bone::ThighL)] = rot(Z, p.hipL) * rot(X, -p.legSpread);
    pose[boneIndex(Bone::ShinL)] = rot(Z, -p.kneeL);
    pose[boneIndex(Bone::FootL)] = rot(Z, p.kneeL - p.hipL);
    pose[boneIndex(Bone::ThighR)] = rot(Z, p.hipR) * rot(X, p.legSpread);
    pose[boneIndex(Bone::ShinR)] = rot(Z, -p.kneeR);
    pose[boneIndex(Bone::FootR)] = rot(Z, p.kneeR - p.hipR);
    // Falling turns the whole body backwards about the heels, onto its back.
    eng::Mat4 body = glm::translate(root, eng::Vec3{-0.15f * p.fall, p.lift + 0.12f * p.fall, 0.0f});
    body = glm::rotate(body, p.fall * kPi * 0.5f, Z);
    body = glm::translate(body, eng::Vec3{0.0f, -p.drop * (1.0f - p.fall), 0.0f});
    poseBones(frame, pose, body, out);
}

} // namespace content
