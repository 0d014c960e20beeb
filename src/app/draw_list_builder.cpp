#include "app/draw_list_builder.hpp"

#include "app/foreground.hpp"
#include "app/hud_style.hpp"
#include "app/street_dressing.hpp"
#include "app/street_shapes.hpp"
#include "app/telegraph_marks.hpp"
#include "brawler/camera_shake.hpp"
#include "brawler/health_system.hpp"
#include "brawler/level_init.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
#include "combat/camera_follow.hpp"
#include "content/clips.hpp"
#include "content/districts.hpp"
#include "content/looks.hpp"
#include "content/model.hpp"
#include "engine/animator.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "level/level_wave_system.hpp"
#include "level/survival_run.hpp"
#include "services/ad_services.hpp"
#include "services/platform_bridge.hpp"
#include "state/clips.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace app {

namespace {

// The street the menus are set in.
constexpr int kMenuStreet = 10;

float facingOf(UnitControl* control) {
    const float f = control ? sign(control->facing()) : -1.0f;
    return f == 0.0f ? -1.0f : f;
}

// The hit-flash hook: how brightly a unit shows a blow it just took. The fight code does not
// expose a hit-flash state yet, so this reads the hurt clip's first moments.
// How bright a unit flashes from the blow it just took: the unit animator keeps the flash in
// real time, so it never waits on the game's clock.
float hitFlashOf(const eng::Object& body, double realNow) {
    const auto* ua = body.get<UnitAnimator>();
    if (!ua) {
        return 0.0f;
    }
    const double left = ua->flashUntil() - realNow;
    return left > 0.0 ? static_cast<float>(std::min(1.0, left / std::max(0.01, double{ua->flashTime})))
                      : 0.0f;
}

// The clip a unit plays, how far in, and when its blow lands, from its animator.
void readClip(const eng::Object& o, eng::DrawUnit& u, double realNow) {
    auto* an = o.get<eng::Animator>();
    if (!an) {
        return;
    }
    u.clip = an->state();
    u.clipTime = an->stateTime();
    if (an->graph) {
        if (const eng::AnimState* s = an->graph->find(u.clip)) {
            u.clipDuration = s->duration;
            u.clipLoops = s->loop;
            for (const eng::AnimEvent& e : s->events) {
                if (e.message == messages::AnimHit) {
                    u.clipImpact = e.time;
                    break;
                }
            }
        }
    }
    u.hitFlash = hitFlashOf(o, realNow);
}

} // namespace

float comfortStrength(eng::EffectKind kind) {
    // What flashes or flies across the picture is softened; dust and the glint of a weapon on
    // the ground, which the player needs, are kept.
    switch (kind) {
    case eng::EffectKind::Spark:
    case eng::EffectKind::Guard:
        return 0.4f;
    case eng::EffectKind::Streak:
    case eng::EffectKind::Ring:
        return 0.3f;
    case eng::EffectKind::Debris:
        return 0.6f;
    case eng::EffectKind::Dust:
    case eng::EffectKind::Glint:
    case eng::EffectKind::ReviveGlow:
        break;
    }
    return 1.0f;
}

void DrawListBuilder::addBox(const Model& m, int level, eng::DrawList& out) {
    const eng::Object& o = m.object();
    eng::DrawProp p;
    const std::string& name = o.name();
    p.kind = name == "crate"    ? eng::PropKind::Crate
             : name == "pieces" ? eng::PropKind::Pieces
                                : eng::PropKind::Box;
    p.center = o.position();
    p.size = m.size;
    p.color = m.color;
    p.variant = m.variant;
    if (street_) {
        const content::District& d = content::districtFor(level);
        if (name == "building") {
            return; // the district's own facades stand there instead
        }
        if (name == "street") {
            p.color = {d.ground.x, d.ground.y, d.ground.z, 1.0f};
            p.surface = street::groundSurface(d.props);
            streetFrom_ = p.center.x - p.size.x * 0.5f + 20.0f;
            streetTo_ = p.center.x + p.size.x * 0.5f - 20.0f;
        } else if (name == "kerb" || name == "startwall" || name == "endwall") {
            p.color = {d.kerb.x, d.kerb.y, d.kerb.z, p.color.w};
            p.surface = name == "kerb" ? eng::Surface::Concrete : street::wallSurface(d.props);
        }
    }
    out.props.push_back(p);
}

void DrawListBuilder::build(const eng::World& world, eng::DrawList& out, double fps) {
    out.reset();
    // A paused world holds still on screen too: what moves in real time (effects, flashes, rain,
    // the sway of a fighter on show) keeps the time its pause began at.
    if (world.timeScale() > 0.0f || !built_) {
        realNow_ = world.clock().realSeconds();
        built_ = true;
    }
    out.realSeconds = realNow_;
    out.frameRateCap = LevelInit::current.framerate;
    addCamera(world, out);
    // A level's street is dressed by its level's row and district; the menus keep their plain
    // backdrop, and their showcase people are met at level 1.
    street_ = world.findOfType<LevelPlay>() != nullptr;
    level_ = std::max(1, gameTables(world).levelAt(world.sceneIndex()));
    if (const SurvivalRun* run = world.findOfType<SurvivalRun>()) {
        // A survival run's street wears the look of the district its wave is fought in.
        level_ = content::district(run->district() - 1).firstLevel;
    }
    addBodies(world, out);
    if (street_) {
        dressStreet(level_, streetFrom_, streetTo_, out.camera.eye, realNow_, out);
        // Its own seed apart from the street's arrangement behind, so the two do not line up.
        addForeground(content::districtFor(level_), content::streetSeed(level_) ^ 0x9e3779b9u, out.camera,
                      realNow_, keptClearOf(out), out);
    } else {
        // The menus stand in front of a street at night, its ground under the showcase.
        dressStreet(kMenuStreet, -14.0f, 14.0f, out.camera.eye, realNow_, out);
        const content::District& d = content::districtFor(kMenuStreet);
        eng::DrawProp ground;
        ground.center = {0.0f, -0.5f, -2.0f};
        ground.size = {60.0f, 1.0f, 14.0f};
        ground.color = {d.ground.x, d.ground.y, d.ground.z, 1.0f};
        ground.surface = street::groundSurface(d.props);
        out.props.push_back(ground);
        out.scene.rain = 0.0f;
        // Hazed back, so the street sets a mood and the buttons stay the thing to read.
        out.scene.fogStart = 7.0f;
        out.scene.fogRange = 7.0f;
        out.scene.fogMax = 0.72f;
        out.scene.fog = d.skyBottom * 0.45f;
    }
    addEffects(world, out);
    addTelegraphMarks(world, out);
    addCanvas(world, out);
    if (street_) {
        styleHud(world, out);
    }
    cues_.add(world, level_, realNow_, out);
    addOverlays(world, out, fps);
    applyComfort(world, out);
}

void DrawListBuilder::applyComfort(const eng::World& world, eng::DrawList& out) const {
    const PlayerSettings* settings = world.find<PlayerSettings>();
    if (!settings) {
        return; // a world without the player's settings: as they start
    }
    const int cap = settings->display().frameRateCap;
    out.frameRateCap = out.frameRateCap > 0 ? std::min(out.frameRateCap, cap) : cap;
    if (settings->reduceFlashing()) {
        out.reduceFlashing = true;
        for (eng::DrawUnit& u : out.units) {
            u.hitFlash = 0.0f;
        }
        out.scene.flash = 0.0f;
        for (eng::DrawEffect& e : out.effects) {
            e.strength *= comfortStrength(e.kind);
        }
    }
}

void DrawListBuilder::addCamera(const eng::World& world, eng::DrawList& out) const {
    // The level camera if there is one; the menus look at their showcase from the front.
    out.camera.eye = {0.0f, 1.1f, 5.6f};
    out.camera.rotation = glm::angleAxis(glm::radians(180.0f), eng::kUp);
    if (eng::Object* cam = world.findByTag("MainCamera")) {
        out.camera.eye = cam->position();
        out.camera.rotation = cam->rotation();
        if (const auto* follow = cam->get<CameraFollow>()) {
            out.camera.fovDegrees = follow->fieldOfView;
        }
        if (auto* shake = cam->get<CameraShake>()) {
            out.camera.eye += shake->offset();
        }
    }
}

void DrawListBuilder::addBodies(const eng::World& world, eng::DrawList& out) {
    std::map<const eng::Object*, ClipMemo> memos;
    const int level = level_;
    strikers_ = strikersOf(world);
    const auto* waves = world.findOfType<EnemyWaveSystem>();
    won_ = street_ && waves && waves->allWavesComplete();
    std::vector<std::pair<const eng::Object*, std::size_t>> unitIndex;
    std::vector<std::pair<Model*, eng::Object*>> weapons;
    const ReachMarks marks(world);
    for (Model* m : world.findAllOfType<Model>()) {
        eng::Object& o = m->object();
        if (m->kind == Model::Kind::Box) {
            addBox(*m, level, out);
            continue;
        }
        if (m->kind == Model::Kind::Weapon) {
            weapons.emplace_back(m, &o);
            continue;
        }
        eng::Object* unitObj = o.parent() ? o.parent() : &o;
        UnitControl* control = unitControlOf(*unitObj);
        eng::DrawUnit u;
        u.body = m->kind == Model::Kind::Enemy ? eng::BodyKind::Enemy : eng::BodyKind::Fighter;
        u.variant = m->variant;
        u.level = level;
        u.feet = o.position();
        u.facing = facingOf(control);
        if (!control) {
            // A model on show turns with its object (the player drags it round), from a three-quarter view.
            const eng::Vec3 fw = unitObj->forward();
            u.onShow = true;
            u.showYaw = std::atan2(fw.x, fw.z) + 0.7f;
        }
        u.size = m->size;
        u.color = m->color;
        u.clipTime = world.clock().realSeconds();
        readClip(o, u, realNow_);
        const bool standing = [&] {
            const auto* hp = unitObj->get<HealthSystem>();
            return !hp || hp->CurrentHp > 0;
        }();
        u.face = faceFor(u.clip, static_cast<float>(u.clipTime), u.clipImpact, u.hitFlash,
                         won_ && standing && u.body == eng::BodyKind::Fighter && control);
        pose(o, u, memos);
        if (m->kind == Model::Kind::Enemy) {
            if (auto* hp = unitObj->get<HealthSystem>();
                hp && hp->CurrentHp < hp->MaxHp && hp->CurrentHp > 0) {
                u.health = hp->fraction();
            }
        }
        if (street_ && control) {
            u.mark = marks.markOf(*unitObj, u.body == eng::BodyKind::Enemy);
        }
        unitIndex.emplace_back(unitObj, out.units.size());
        out.units.push_back(std::move(u));
    }
    for (const auto& [m, o] : weapons) {
        eng::DrawProp p;
        p.kind = eng::PropKind::Weapon;
        p.center = o->position();
        p.size = m->size;
        p.color = m->color;
        p.variant = m->variant;
        // In a hand it rides its holder's weapon bone (the bone's parent is the body, its parent the unit).
        const eng::Object* body = o->parent() ? o->parent()->parent() : nullptr;
        const eng::Object* unit = body ? (body->parent() ? body->parent() : body) : nullptr;
        for (const auto& [obj, index] : unitIndex) {
            if (unit && obj == unit) {
                p.heldBy = static_cast<int>(index);
            }
        }
        out.props.push_back(p);
    }
    // Only units still here are remembered.
    clips_ = std::move(memos);
}

void DrawListBuilder::markMoments(const eng::DrawUnit& u, const ClipMemo& memo) {
    if (!memo.clip.empty() && (u.clip == clips::KnockDown_Up || u.clip == clips::KnockDown_Down)) {
        moments_.push_back({eng::EffectKind::Ring, u.feet + eng::Vec3{0.0f, 1.1f, 0.0f}, realNow_});
    }
    if (memo.raw != u.clip &&
        (u.clip == clips::KnockDown_End || (u.clip == clips::Lying && memo.raw == clips::Death))) {
        // The body meets the street: dust along where it lands.
        moments_.push_back(
            {eng::EffectKind::Dust, u.feet + eng::Vec3{-0.4f * u.facing, 0.1f, 0.0f}, realNow_});
    }
    if (memo.clip == clips::Death && u.clip != clips::Death) {
        moments_.push_back({eng::EffectKind::ReviveGlow, u.feet, realNow_});
    }
}

void DrawListBuilder::pose(const eng::Object& animated, eng::DrawUnit& u,
                           std::map<const eng::Object*, ClipMemo>& memos) {
    const bool enemy = u.body == eng::BodyKind::Enemy;
    u.look = enemy ? content::enemyLook(animated.world(), u.variant, u.level)
                   : content::fighterLook(animated.world(), u.variant);
    u.lookKey = (enemy ? 100 : 0) + u.variant * 10 + (enemy ? content::enemyTier(u.level) : 0);
    // The clip the unit left, kept for the cross-fade into the one it plays.
    ClipMemo memo;
    if (const auto it = clips_.find(&animated); it != clips_.end()) {
        memo = it->second;
    }
    float time = static_cast<float>(u.clipTime);
    if (reeling(u.clip) && (memo.raw != u.clip || time < memo.time)) {
        // A fresh blow: where it came from holds for the whole reaction.
        memo.hitFrom = hitFromOf(enemy, u.feet, u.facing, u.clip, strikers_);
    }
    // What is drawn: the reaction to where the blow came from, the victory once the street is won.
    std::string drawn = u.clip;
    float duration = u.clipDuration;
    float impact = u.clipImpact;
    bool loops = u.clipLoops;
    if (reeling(u.clip)) {
        u.hitFrom = memo.hitFrom;
        drawn = reactionClip(memo.hitFrom, u.clip);
    }
    memo.wonAt = u.face == eng::FaceState::Cheer ? (memo.wonAt < 0.0 ? realNow_ : memo.wonAt) : -1.0;
    if (memo.wonAt >= 0.0 &&
        (u.clip == clips::Idle || u.clip == clips::Walk || u.clip == clips::Run || u.clip == clips::Defend)) {
        drawn = clips::Victory.name();
        time = static_cast<float>(realNow_ - memo.wonAt);
        duration = 1.4f;
        impact = -1.0f;
        loops = true;
    }
    if (memo.clip != drawn) {
        markMoments(u, memo);
        memo.fromClip = memo.clip;
        memo.fromTime = memo.time;
        memo.fromDuration = memo.duration;
        memo.fromImpact = memo.impact;
        memo.fromLoops = memo.loops;
        memo.clip = drawn;
    }
    memo.raw = u.clip;
    memo.time = time;
    memo.duration = duration;
    memo.impact = impact;
    memo.loops = loops;
    memos[&animated] = memo;
    content::PoseParams p = content::clipPose(drawn, time, duration, impact, loops, u.look);
    const float fade = drawn == clips::Victory ? 0.3f : content::crossFadeSeconds(drawn, impact);
    if (!memo.fromClip.empty() && time < fade) {
        const content::PoseParams from = content::clipPose(memo.fromClip, memo.fromTime, memo.fromDuration,
                                                           memo.fromImpact, memo.fromLoops, u.look);
        p = content::blendPose(from, p, time / fade);
    }
    if (drawn == clips::Victory && u.facing < 0.0f) {
        // The fist goes up on the side away from the camera, so the arm does not hide the face.
        p = content::mirrorPose(p);
    }
    // In the street people stand side on to the camera: their faces turn a little towards it,
    // so a face reads, while their blows stay along the street.
    if (!u.onShow) {
        p.gaze = 0.6f * u.facing;
    }
    float yaw = u.facing > 0.0f ? 0.0f : 3.14159265f;
    if (u.onShow) {
        // On show: a three-quarter view that sways slowly round, so the player sees the build.
        yaw = 3.14159265f + u.showYaw + 0.35f * static_cast<float>(std::sin(realNow_ * 0.5));
    }
    const eng::Mat4 root = glm::rotate(glm::translate(eng::Mat4{1.0f}, u.feet), yaw, eng::kUp);
    content::poseBody(p, eng::bodyFrame(u.look), root, u.bones);
}

void DrawListBuilder::addEffects(const eng::World& world, eng::DrawList& out) {
    const double now = realNow_;
    std::map<const eng::Object*, double> seen;
    for (eng::Object* fx : world.findAllByTag("Effect")) {
        eng::DrawEffect e;
        e.at = fx->position();
        if (fx->name() == "effect:defend") {
            e.kind = eng::EffectKind::Guard;
        } else if (fx->name() == "effect:dust") {
            e.kind = eng::EffectKind::Dust;
        }
        const auto it = effectBorn_.find(fx);
        const double born = it == effectBorn_.end() ? now : it->second;
        seen[fx] = born;
        e.age = static_cast<float>(std::max(0.0, now - born));
        out.effects.push_back(e);
        if (fx->name() == "effect:hit_heavy") {
            // A heavy blow lands with weight: streaks flung out of it and a frame of white.
            out.effects.push_back({eng::EffectKind::Streak, e.at, e.age});
            out.scene.flash = std::max(out.scene.flash, e.age < 0.05f ? 0.35f : 0.0f);
        } else if (fx->name() == "effect:hit") {
            out.effects.push_back({eng::EffectKind::Streak, e.at, e.age, 0.5f});
        }
    }
    // Only effects still alive are remembered, so an address used again starts afresh.
    effectBorn_ = std::move(seen);
    // Rings and glows of the moments the picture marks, and a brief flash for a knockdown blow.
    std::erase_if(moments_, [now](const Moment& m) { return now - m.born > 1.2 || now < m.born; });
    for (const Moment& m : moments_) {
        const float age = static_cast<float>(now - m.born);
        out.effects.push_back({m.kind, m.at, age});
        if (m.kind == eng::EffectKind::Ring) {
            out.scene.flash = std::max(out.scene.flash, 0.45f * std::clamp(1.0f - age / 0.12f, 0.0f, 1.0f));
        }
    }
    // A crate that breaks throws its splinters: each heap of pieces bursts from where it appears.
    std::map<eng::Vec3, double, ByPlace> heaps;
    for (const eng::DrawProp& p : out.props) {
        if (p.kind == eng::PropKind::Pieces) {
            const auto it = debrisBorn_.find(p.center);
            const double born = it == debrisBorn_.end() ? now : it->second;
            heaps.emplace(p.center, born);
            if (now - born < 0.9) {
                out.effects.push_back({eng::EffectKind::Debris, p.center, static_cast<float>(now - born)});
            }
        }
    }
    debrisBorn_ = std::move(heaps);
    // Weapons on the ground glint now and then, so a player sees them.
    for (const eng::DrawProp& p : out.props) {
        if (p.kind == eng::PropKind::Weapon && p.heldBy < 0) {
            const float phase = static_cast<float>(std::fmod(now + p.center.x * 0.37, 1.6));
            out.effects.push_back({eng::EffectKind::Glint, p.center + eng::Vec3{0.0f, 0.25f, 0.0f}, phase});
        }
    }
}

} // namespace app
