#include "content/clips.hpp"

#include "content/clip_keys.hpp"
#include "content/enemy_clips.hpp"
#include "state/clips.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>
#include <vector>

namespace content {

namespace {

using detail::hurtKeys;
using detail::Key;
using detail::lerp;
using detail::sample;

constexpr float kPi = 3.14159265f;

// The fighting stance a look holds between actions.
PoseParams stance(const eng::BodyLook& look) {
    PoseParams s;
    s.drop = 0.04f * look.stanceWidth;
    s.lean = 0.08f;
    s.twist = 0.3f;
    // The guard folds the arms and raises the upper arms: at 0 the left shoulder is 0.35 and its
    // elbow 1.3, at 1 they are 0.7 and 2.3.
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

// An attack's keys: from the stance to a chambered pose, out to the blow at impact, held a
// moment, and back.
std::vector<Key> attack(const PoseParams& s, const PoseParams& chamber, const PoseParams& blow) {
    // Anticipation: the body winds past the chamber, away from the blow, and dips, so the blow
    // reads before it comes.
    PoseParams wind = chamber;
    wind.twist += 0.35f * (chamber.twist - blow.twist);
    wind.lean += 0.35f * (chamber.lean - blow.lean) - 0.04f;
    wind.drop += 0.03f;
    // Follow-through: the body carries on past the blow while the limb comes back.
    PoseParams follow = lerp(blow, s, 0.45f);
    follow.twist = blow.twist + 0.2f * (blow.twist - chamber.twist);
    follow.lean = blow.lean;
    follow.lift = blow.lift * 0.6f;
    if (blow.drop > 0.3f) {
        // A blow down at a foe on the ground goes straight back: carried on, it would reach past it.
        follow = lerp(blow, s, 0.45f);
    }
    return {{0.0f, s}, {0.3f, wind}, {0.62f, chamber}, {1.0f, blow}, {1.2f, blow}, {1.5f, follow}, {2.0f, s}};
}

// The hands' blows, chambered in c and landing in b; false for a kick.
bool handBlow(std::string_view clip, PoseParams& c, PoseParams& b) {
    if (clip == clips::Punch1) { // the lead hand's jab
        c.elbowL = 2.4f;
        c.twist = 0.45f;
        b.shoulderL = 1.55f;
        b.elbowL = 0.05f;
        b.twist = 0.05f;
        b.lean = 0.16f;
    } else if (clip == clips::Swing) { // a weapon from overhead down to the front
        c.shoulderR = 2.9f;
        c.elbowR = 1.3f;
        c.twist = 0.5f;
        c.lean = -0.1f;
        b.shoulderR = 1.55f;
        b.elbowR = 0.05f;
        b.twist = -0.45f;
        b.lean = 0.2f;
    } else if (clip == clips::GroundPunch) { // down at a fallen foe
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
    } else if (clip == clips::RunningPunch) { // a leaping straight
        c.lift = 0.1f;
        c.elbowR = 2.2f;
        b.lift = 0.12f;
        b.lean = 0.45f;
        b.shoulderR = 1.6f;
        b.elbowR = 0.0f;
        b.twist = -0.5f;
        b.hipR = -0.6f;
        b.kneeR = 1.0f;
    } else if (clip == clips::Punch3) { // the rear uppercut that ends a combo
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
    } else if (clip == clips::ThrowPunch) { // both hands up and over, heaving the one held
        c.shoulderL = c.shoulderR = 1.2f;
        c.elbowL = c.elbowR = 1.0f;
        c.drop = 0.12f;
        b.shoulderL = b.shoulderR = 2.9f;
        b.elbowL = b.elbowR = 0.4f;
        b.lean = -0.3f;
    } else if (clip == clips::Punch2 || clip == clips::EnemyPunch) { // the rear cross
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
    if (clip == clips::Kick2) { // the rear roundhouse
        c.hipR = 1.0f;
        c.kneeR = 1.9f;
        c.twist = -0.5f;
        b.hipR = 1.45f;
        b.kneeR = 0.12f;
        b.twist = -0.9f;
        b.lean = -0.35f;
        b.legSpread = 0.15f;
    } else if (clip == clips::JumpKick || clip == clips::RunningKick) { // a flying kick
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
    } else if (clip == clips::KneeKick || clip == clips::SpinKick) { // a knee up into the one held; the spin
        c.hipR = 0.8f;
        c.kneeR = 2.0f;
        b.hipR = 1.7f;
        b.kneeR = 2.2f;
        b.lean = 0.15f;
        if (clip == clips::SpinKick) { // a whole turn, arms out, the leg swept round
            c.twist = 1.6f;
            b.twist = -3.0f;
            b.kneeR = 0.1f;
            b.spreadL = b.spreadR = 1.2f;
        }
    } else if (clip == clips::GroundKick) { // a stamp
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
    // When handBlow returns false it has not touched the two poses, so footBlow also starts from
    // the plain stance.
    if (!handBlow(clip, c, b)) {
        footBlow(clip, c, b);
    }
    return attack(s, c, b);
}

// Walking, running, guarding and jumping; empty for other clips.
std::vector<Key> moveKeys(std::string_view clip, const PoseParams& s) {
    if (clip == clips::Walk || clip == clips::Run) {
        const bool run = clip == clips::Run;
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
    if (clip == clips::Defend) {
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
    if (clip == clips::Jump) {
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

// The dodge's slip out of the line, low under the blow with the guard up, and the clinch: both
// hands on the one held at the shoulders' height, the weight forward.
std::vector<Key> moveOfTheFighter(std::string_view clip, const PoseParams& s) {
    if (clip == clips::Dodge) {
        PoseParams slip = s;
        slip.drop = 0.22f;
        slip.lean = 0.35f;
        slip.head = 0.3f;
        slip.twist = -0.25f;
        slip.shoulderL = slip.shoulderR = 1.0f;
        slip.elbowL = slip.elbowR = 2.4f;
        slip.hipL = slip.hipR = 0.55f;
        slip.kneeL = slip.kneeR = 1.0f;
        slip.legSpread = s.legSpread + 0.1f;
        return {{0.0f, s}, {0.25f, slip}, {0.7f, slip}, {1.0f, s}};
    }
    if (clip == clips::Grab) {
        PoseParams clinch = s;
        clinch.lean = 0.22f;
        clinch.twist = 0.0f;
        clinch.shoulderL = clinch.shoulderR = 1.45f;
        clinch.elbowL = clinch.elbowR = 0.9f;
        clinch.spreadL = clinch.spreadR = 0.08f;
        clinch.drop = s.drop + 0.05f;
        PoseParams tug = clinch;
        tug.lean = 0.16f;
        tug.elbowL = tug.elbowR = 1.1f;
        return {{0.0f, clinch}, {0.5f, tug}, {1.0f, clinch}};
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
    if (auto keys = moveOfTheFighter(clip, s); !keys.empty()) {
        return keys;
    }
    if (clip == clips::Pickup) {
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
    if (clip == clips::Victory) {
        // A fist punched at the sky, chest out, feet planted wide, pumping on the beat.
        PoseParams up = relaxed();
        up.shoulderR = 2.75f;
        up.elbowR = 0.55f;
        up.spreadR = 0.35f;
        up.shoulderL = 0.5f;
        up.elbowL = 1.9f;
        up.spreadL = 0.3f;
        up.head = -0.3f;
        up.lean = -0.12f;
        up.twist = 0.2f;
        up.legSpread = 0.14f;
        up.hipL = 0.12f;
        up.hipR = -0.1f;
        up.kneeR = 0.15f;
        PoseParams pump = up;
        pump.lift = 0.06f;
        pump.shoulderR = 3.05f;
        pump.elbowR = 0.15f;
        pump.head = -0.45f;
        pump.drop = -0.02f;
        return {{0.0f, up}, {0.35f, pump}, {0.6f, up}, {1.0f, up}};
    }
    // Idle: the stance, breathing: the chest lifts and the fists rise a little on the breath
    // in, the weight sinks into the knees on the breath out.
    PoseParams in = s;
    in.drop = s.drop - 0.012f;
    in.lean = s.lean - 0.035f;
    in.head = s.head - 0.05f;
    in.shoulderL += 0.07f;
    in.shoulderR += 0.07f;
    in.elbowL += 0.06f;
    PoseParams out = s;
    out.drop = s.drop + 0.03f;
    out.lean = s.lean + 0.03f;
    out.kneeL += 0.06f;
    out.kneeR += 0.06f;
    out.elbowL -= 0.05f;
    (void)look;
    return {{0.0f, out}, {0.45f, in}, {1.0f, out}};
}

bool isAttack(std::string_view clip) {
    return clips::isBlow(clip);
}

// The axis must have unit length, as the X, Y and Z of poseBody do; the angle is in radians.
eng::Quat rot(eng::Vec3 axis, float angle) {
    return glm::angleAxis(angle, axis);
}

} // namespace

PoseParams blendPose(const PoseParams& a, const PoseParams& b, float w) {
    return lerp(a, b, std::clamp(w, 0.0f, 1.0f));
}

PoseParams mirrorPose(const PoseParams& p) {
    PoseParams m = p;
    std::swap(m.shoulderL, m.shoulderR);
    std::swap(m.spreadL, m.spreadR);
    std::swap(m.elbowL, m.elbowR);
    std::swap(m.hipL, m.hipR);
    std::swap(m.kneeL, m.kneeR);
    m.twist = -p.twist;
    return m;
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
    if (clips::oneOf(clip, clips::struck)) {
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
    pose[boneIndex(Bone::Neck)] = rot(Y, -p.gaze * 0.4f) * rot(Z, -p.head * 0.4f);
    pose[boneIndex(Bone::Head)] = rot(Y, -p.gaze * 0.6f) * rot(Z, -p.head * 0.6f);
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
