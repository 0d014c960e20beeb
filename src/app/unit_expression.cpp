#include "app/unit_expression.hpp"

#include "content/model.hpp"
#include "engine/animator.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <cmath>

namespace app {

namespace {

bool has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

bool attackClip(std::string_view clip) {
    return has(clip, "Punch") || has(clip, "Kick") || clip == "Swing";
}

} // namespace

bool heavyBlow(std::string_view clip) {
    return clip == "Punch3" || clip == "Kick2" || clip == "JumpKick" || clip == "RunningPunch" ||
           clip == "RunningKick" || clip == "Swing" || clip == "GroundPunch" || has(clip, "Heavy");
}

bool reeling(std::string_view clip) {
    return clip == "Hit1" || clip == "Hit2";
}

eng::FaceState faceFor(std::string_view clip, float time, float impact, float hitFlash, bool won) {
    if (clip == "Death" || clip == "Lying" || clip == "KnockDown_End") {
        return eng::FaceState::Out;
    }
    if (reeling(clip) || has(clip, "KnockDown") || clip == "GroundHit" || hitFlash > 0.0f) {
        return eng::FaceState::Hurt;
    }
    if (won) {
        return eng::FaceState::Cheer;
    }
    // The shout starts as the blow is drawn back and lasts a moment past its landing.
    if (heavyBlow(clip) && impact > 0.0f && time > impact * 0.4f && time < impact + 0.3f) {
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
        if (s.enemy != enemy && d < best) {
            best = d;
            by = &s;
        }
    }
    if (!by) {
        return hurtClip == "Hit2" ? eng::HitFrom::Low : eng::HitFrom::High;
    }
    if ((by->at.x - at.x) * facing < -0.05f) {
        return eng::HitFrom::Behind;
    }
    const bool flying = by->clip == "JumpKick" || by->clip == "RunningKick";
    return has(by->clip, "Kick") && !flying ? eng::HitFrom::Low : eng::HitFrom::High;
}

std::string_view reactionClip(eng::HitFrom from, std::string_view hurtClip) {
    switch (from) {
    case eng::HitFrom::High:
        return "Hit1";
    case eng::HitFrom::Low:
        return "Hit2";
    case eng::HitFrom::Behind:
        return "HitBehind";
    case eng::HitFrom::None:
        break;
    }
    return hurtClip;
}

} // namespace app
