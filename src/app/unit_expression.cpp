/*
 * Derives faces, hit directions and reaction poses from clip names, timings and positions, and
 * keeps no state between calls. strikersOf() gathers the units in mid-blow once, hitFromOf()
 * searches that list for the likeliest source of a hit, and reactionClip() turns the answer into a
 * pose.
 */
#include "app/unit_expression.hpp"

#include "content/model.hpp"
#include "engine/animator.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/clips.hpp"

#include <cmath>

namespace app {

namespace {

bool attackClip(std::string_view clip) {
    return clips::isBlow(clip);
}

} // namespace

bool heavyBlow(std::string_view clip) {
    return clip == clips::Punch3 || clip == clips::Kick2 || clip == clips::JumpKick ||
           clip == clips::RunningPunch || clip == clips::RunningKick || clip == clips::Swing ||
           clip == clips::GroundPunch || clip == clips::HeavyWindUp;
}

bool reeling(std::string_view clip) {
    return clip == clips::Hit1 || clip == clips::Hit2;
}

// The first match wins: a fallen unit stays Out even while flashing, and pain goes before cheering
// or shouting.
eng::FaceState faceFor(std::string_view clip, float time, float impact, float hitFlash, bool won) {
    if (clip == clips::Death || clip == clips::Lying || clip == clips::KnockDown_End) {
        return eng::FaceState::Out;
    }
    if (reeling(clip) || clips::oneOf(clip, clips::knockedDown) || clip == clips::GroundHit ||
        hitFlash > 0.0f) {
        return eng::FaceState::Hurt;
    }
    if (won) {
        return eng::FaceState::Cheer;
    }
    // The shout starts as the blow is drawn back and lasts a moment past its landing.
    if (heavyBlow(clip) && impact > 0.0f && time > impact * 0.4f && time < impact + 0.3f) {
        // A blow landing at 0.5 s is shouted between 0.2 and 0.8 s; an impact of zero gives no
        // shout.
        return eng::FaceState::Shout;
    }
    return eng::FaceState::Calm;
}

std::vector<Striker> strikersOf(const eng::World& world) {
    std::vector<Striker> out;
    for (Model* m : world.findAllOfType<Model>()) {
        if (m->kind != Model::Kind::Fighter && m->kind != Model::Kind::Enemy) {
            continue;
        }
        const auto* an = m->object().get<eng::Animator>();
        if (!an || !attackClip(an->state())) {
            continue;
        }
        out.push_back({m->kind == Model::Kind::Enemy, m->object().position(), an->state()});
    }
    return out;
}

eng::HitFrom hitFromOf(bool enemy, eng::Vec3 at, float facing, std::string_view hurtClip,
                       const std::vector<Striker>& strikers) {
    // Near enough to have landed the blow: a kick's reach and a little.
    float best = 2.5f;
    const Striker* by = nullptr;
    for (const Striker& s : strikers) {
        const float d = std::hypot(s.at.x - at.x, s.at.z - at.z);
        // Each closer striker narrows the radius, so the nearest is left at the end. Height is
        // ignored, and of two equally near the first listed stays.
        if (s.enemy != enemy && d < best) {
            best = d;
            by = &s;
        }
    }
    if (!by) {
        return hurtClip == clips::Hit2 ? eng::HitFrom::Low : eng::HitFrom::High;
    }
    // Negative when the striker stands opposite to the facing: at x 3 against a unit at x 4 facing
    // +1, the product is -1, so Behind. The 0.05 margin counts a striker at nearly the same x as
    // in front.
    if ((by->at.x - at.x) * facing < -0.05f) {
        return eng::HitFrom::Behind;
    }
    // Kicks made in a jump or a run land high, unlike the other kicks.
    const bool flying = by->clip == clips::JumpKick || by->clip == clips::RunningKick;
    return clips::oneOf(by->clip, clips::kicks) && !flying ? eng::HitFrom::Low : eng::HitFrom::High;
}

std::string_view reactionClip(eng::HitFrom from, std::string_view hurtClip) {
    switch (from) {
    case eng::HitFrom::High:
        return clips::Hit1.name();
    case eng::HitFrom::Low:
        return clips::Hit2.name();
    case eng::HitFrom::Behind:
        return clips::HitBehind.name();
    case eng::HitFrom::None:
        // With no known direction the unit keeps the hurt clip it is already playing.
        break;
    }
    return hurtClip;
}

} // namespace app
