#include "app/draw_list_builder.hpp"

#include "app/street_dressing.hpp"
#include "brawler/camera_shake.hpp"
#include "brawler/health_system.hpp"
#include "brawler/level_init.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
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
#include "services/ad_services.hpp"
#include "services/platform_bridge.hpp"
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
constexpr float kLargeHudText = 1.3f;

bool under(const eng::Object* o, const eng::Object* ancestor) {
    if (!ancestor) {
        return false;
    }
    for (; o; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

// The icon a button or label carries, by what it says.
std::string iconFor(const std::string& text, const eng::Button* button) {
    static const std::pair<const char*, const char*> icons[] = {
        {"Settings", "gear"},   {"Store", "coins"}, {"Buy", "coins"},
        {"Free cash", "coins"}, {"Share", "share"}, {"Music", "music"},
        {"Sound", "sound"},     {"Play", "play"},   {"Select", "play"},
    };
    for (const auto& [word, icon] : icons) {
        if (text.rfind(word, 0) == 0) {
            return icon;
        }
    }
    // A level that is not open yet shows a lock.
    if (button && !button->interactable && !text.empty() &&
        std::all_of(text.begin(), text.end(), ::isdigit)) {
        return "lock";
    }
    return {};
}

// A message goes low on the screen, where a phone shows one, but never over a button the player
// may want next (the Buy it is about, Done, Play): then a little lower, or at the top.
eng::Rect toastPlace(const eng::Ui& ui) {
    const float w = eng::kCanvasWidth;
    const float h = eng::kCanvasHeight;
    const eng::Rect places[] = {
        {{240, h - 150}, {w - 240, h - 100}},
        {{240, h - 64}, {w - 240, h - 16}},
        {{300, 140}, {w - 300, 186}},
        {{240, h * 0.5f - 25}, {w - 240, h * 0.5f + 25}},
    };
    const auto buttons = ui.reachableButtons();
    for (const eng::Rect& place : places) {
        const bool free = std::none_of(buttons.begin(), buttons.end(), [&](const eng::Button* b) {
            const auto* widget = b->object().get<eng::Widget>();
            return widget && widget->rect().overlaps(place);
        });
        if (free) {
            return place;
        }
    }
    return places[0];
}

// The HUD's text grown for who asked for it, as far as its place holds it: no taller than its
// place, no wider than its place by a bold face's widest letters, and below the size that is set
// in the titles' face.
float largeHudSize(float size, const std::string& text, const eng::Rect& place) {
    constexpr float kTitleText = 48.0f;
    constexpr float kWidestLetter = 0.7f; // of the size
    float grown = std::min(size * kLargeHudText, place.size().y);
    if (!text.empty()) {
        grown = std::min(grown, place.size().x / (kWidestLetter * static_cast<float>(text.size())));
    }
    if (size < kTitleText) {
        grown = std::min(grown, kTitleText - 1.0f);
    }
    return std::max(grown, size);
}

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
            streetFrom_ = p.center.x - p.size.x * 0.5f + 20.0f;
            streetTo_ = p.center.x + p.size.x * 0.5f - 20.0f;
        } else if (name == "kerb" || name == "startwall" || name == "endwall") {
            p.color = {d.kerb.x, d.kerb.y, d.kerb.z, p.color.w};
        }
    }
    out.props.push_back(p);
}

void DrawListBuilder::build(eng::World& world, eng::DrawList& out, double fps) {
    out.reset();
    out.realSeconds = world.clock().realSeconds();
    realNow_ = out.realSeconds;
    out.frameRateCap = LevelInit::current.framerate;
    addCamera(world, out);
    // A level's street is dressed by its district; the menus keep their plain backdrop.
    street_ = world.findOfType<LevelPlay>() != nullptr;
    addBodies(world, out);
    if (street_) {
        dressStreet(std::max(1, world.sceneIndex()), streetFrom_, streetTo_, out.camera.eye, out);
    } else {
        // The menus stand in front of a street at night, its ground under the showcase.
        dressStreet(kMenuStreet, -14.0f, 14.0f, out.camera.eye, out);
        const content::District& d = content::districtFor(kMenuStreet);
        eng::DrawProp ground;
        ground.center = {0.0f, -0.5f, -2.0f};
        ground.size = {60.0f, 1.0f, 14.0f};
        ground.color = {d.ground.x, d.ground.y, d.ground.z, 1.0f};
        out.props.push_back(ground);
        out.scene.rain = 0.0f;
        // Hazed back, so the street sets a mood and the buttons stay the thing to read.
        out.scene.fogStart = 7.0f;
        out.scene.fogRange = 7.0f;
        out.scene.fogMax = 0.72f;
        out.scene.fog = d.skyBottom * 0.45f;
    }
    addEffects(world, out);
    addCanvas(world, out);
    addOverlays(world, out, fps);
    applyComfort(world, out);
}

void DrawListBuilder::applyComfort(eng::World& world, eng::DrawList& out) const {
    const PlayerSettings& settings = world.service<PlayerSettings>();
    const int cap = settings.display().frameRateCap;
    out.frameRateCap = out.frameRateCap > 0 ? std::min(out.frameRateCap, cap) : cap;
    if (settings.reduceFlashing()) {
        out.reduceFlashing = true;
        for (eng::DrawUnit& u : out.units) {
            u.hitFlash = 0.0f;
        }
        for (eng::DrawEffect& e : out.effects) {
            if (e.kind == eng::EffectKind::Spark) {
                e.strength = 0.4f;
            }
        }
    }
}

void DrawListBuilder::addCamera(eng::World& world, eng::DrawList& out) const {
    // The level camera if there is one; the menus look at their showcase from the front.
    out.camera.eye = {0.0f, 1.1f, 5.6f};
    out.camera.rotation = glm::angleAxis(glm::radians(180.0f), eng::kUp);
    if (eng::Object* cam = world.findByTag("MainCamera")) {
        out.camera.eye = cam->position();
        out.camera.rotation = cam->rotation();
        if (auto* shake = cam->get<CameraShake>()) {
            out.camera.eye += shake->offset();
        }
    }
}

void DrawListBuilder::addBodies(eng::World& world, eng::DrawList& out) {
    std::map<const eng::Object*, ClipMemo> memos;
    const int level = std::max(1, world.sceneIndex());
    std::vector<std::pair<const eng::Object*, std::size_t>> unitIndex;
    std::vector<std::pair<Model*, eng::Object*>> weapons;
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
        pose(o, u, memos);
        if (m->kind == Model::Kind::Enemy) {
            if (auto* hp = unitObj->get<HealthSystem>();
                hp && hp->CurrentHp < hp->MaxHp && hp->CurrentHp > 0) {
                u.health = hp->fraction();
            }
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
    const float time = static_cast<float>(u.clipTime);
    if (memo.clip != u.clip) {
        if (!memo.clip.empty() && (u.clip == "KnockDown_Up" || u.clip == "KnockDown_Down")) {
            moments_.push_back({eng::EffectKind::Ring, u.feet + eng::Vec3{0.0f, 1.1f, 0.0f}, realNow_});
        }
        if (memo.clip == "Death" && u.clip != "Death") {
            moments_.push_back({eng::EffectKind::ReviveGlow, u.feet, realNow_});
        }
        memo.fromClip = memo.clip;
        memo.fromTime = memo.time;
        memo.fromDuration = memo.duration;
        memo.fromImpact = memo.impact;
        memo.fromLoops = memo.loops;
        memo.clip = u.clip;
    }
    memo.time = time;
    memo.duration = u.clipDuration;
    memo.impact = u.clipImpact;
    memo.loops = u.clipLoops;
    memos[&animated] = memo;
    content::PoseParams p =
        content::clipPose(u.clip, time, u.clipDuration, u.clipImpact, u.clipLoops, u.look);
    const float fade = content::crossFadeSeconds(u.clip, u.clipImpact);
    if (!memo.fromClip.empty() && time < fade) {
        const content::PoseParams from = content::clipPose(memo.fromClip, memo.fromTime, memo.fromDuration,
                                                           memo.fromImpact, memo.fromLoops, u.look);
        p = content::blendPose(from, p, time / fade);
    }
    float yaw = u.facing > 0.0f ? 0.0f : 3.14159265f;
    if (u.onShow) {
        // On show: a three-quarter view that sways slowly round, so the player sees the build.
        yaw = 3.14159265f + u.showYaw + 0.35f * static_cast<float>(std::sin(realNow_ * 0.5));
    }
    const eng::Mat4 root = glm::rotate(glm::translate(eng::Mat4{1.0f}, u.feet), yaw, eng::kUp);
    content::poseBody(p, eng::bodyFrame(u.look), root, u.bones);
}

void DrawListBuilder::addEffects(eng::World& world, eng::DrawList& out) {
    const double now = world.clock().realSeconds();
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
    // Weapons on the ground glint now and then, so a player sees them.
    for (const eng::DrawProp& p : out.props) {
        if (p.kind == eng::PropKind::Weapon && p.heldBy < 0) {
            const float phase = static_cast<float>(std::fmod(now + p.center.x * 0.37, 1.6));
            out.effects.push_back({eng::EffectKind::Glint, p.center + eng::Vec3{0.0f, 0.25f, 0.0f}, phase});
        }
    }
}

void DrawListBuilder::addCanvas(eng::World& world, eng::DrawList& out) const {
    const eng::Object* touchControls = nullptr;
    if (auto* sm = world.findOfType<ScreenManager>()) {
        touchControls = sm->touchControls.get();
    }
    // The HUD's text, larger for who asked for it.
    const bool largeHud = world.service<PlayerSettings>().largeHudText();
    const eng::Object* hud = largeHud ? world.findByName(screens::HUD) : nullptr;
    const std::vector<eng::Touch>& touches = world.input().touches();
    auto pressedAt = [&](const eng::Rect& r) {
        return std::any_of(touches.begin(), touches.end(), [&](const eng::Touch& t) {
            return t.phase != eng::TouchPhase::Ended && r.contains(t.position);
        });
    };
    for (eng::Widget* w : world.ui().drawOrder()) {
        eng::Object& o = w->object();
        if (!touchControlsShown_ && touchControls && under(&o, touchControls)) {
            continue;
        }
        const eng::Rect r = w->rect();
        auto* button = o.get<eng::Button>();
        if (auto* img = o.get<eng::Image>(); img && img->enabled()) {
            eng::Vec4 c = img->color;
            if (button && !button->interactable) {
                c = {c.x * 0.45f, c.y * 0.45f, c.z * 0.45f, c.w * 0.8f};
            } else if (button && pressedAt(r)) {
                c = {c.x * 0.75f, c.y * 0.75f, c.z * 0.75f, c.w};
            }
            eng::Rect filled = r;
            if (img->fill == eng::FillMethod::Horizontal) {
                filled.max.x = r.min.x + (r.max.x - r.min.x) * img->fillAmount();
            } else if (img->fill == eng::FillMethod::Vertical) {
                // Vertical fills grow upwards from the bottom.
                filled.min.y = r.max.y - (r.max.y - r.min.y) * img->fillAmount();
            }
            if (out.ui.empty() && !button && r.min.x <= 0.0f && r.min.y <= 0.0f &&
                r.max.x >= eng::kCanvasWidth && r.max.y >= eng::kCanvasHeight) {
                // A screen's backdrop lets the street behind it show through.
                c.w = std::min(c.w, 0.6f);
            }
            if (c.w > 0.0f) {
                // Buttons stand up off the screen; big opaque backings are panels with depth.
                const eng::Vec2 size = r.size();
                const bool panel = !button && c.w > 0.8f && size.x > 400.0f && size.y > 300.0f &&
                                   size.x < eng::kCanvasWidth - 1.0f;
                out.fill(filled, c,
                         button  ? eng::UiStyle::Button
                         : panel ? eng::UiStyle::Panel
                                 : eng::UiStyle::Flat);
                out.ui.back().icon = img->sprite;
            }
            if (img->sprite == "level_highlight") {
                // The highlight sprite: a bright frame around the button.
                out.frame({r.min - eng::Vec2{6.0f}, r.max + eng::Vec2{6.0f}}, 5.0f,
                          {1.0f, 0.82f, 0.25f, 1.0f});
            }
        }
        if (auto* l = o.get<eng::Label>(); l && l->enabled() && !l->text.empty()) {
            eng::Vec4 c = l->color;
            if (button && !button->interactable) {
                c.w *= 0.5f;
            }
            const float size = largeHud && under(&o, hud) ? largeHudSize(l->size, l->text, r) : l->size;
            out.write(l->text, r, size, c, l->align);
            out.ui.back().icon = iconFor(l->text, button);
        }
    }
    // The keyboard's and the pad's focus: a white frame round the button.
    if (eng::Button* f = world.ui().focused(); f && world.ui().focusShown()) {
        if (const auto* fw = f->object().get<eng::Widget>()) {
            const eng::Rect r = fw->rect();
            out.frame({r.min - eng::Vec2{5.0f}, r.max + eng::Vec2{5.0f}}, 4.0f, {1.0f, 1.0f, 1.0f, 0.95f});
        }
    }
}

void DrawListBuilder::addOverlays(eng::World& world, eng::DrawList& out, double fps) {
    // Banners of the test network, where they sit on a phone.
    std::vector<std::shared_ptr<sdk::BannerView>> banners;
    if (AdServices* services = world.find<AdServices>()) {
        banners = services->ads().banners();
    }
    for (const auto& b : banners) {
        if (!b->IsLoaded()) {
            continue;
        }
        const eng::Vec2 size =
            b->size() == sdk::BannerSize::Standard ? eng::Vec2{320, 50} : eng::Vec2{300, 250};
        eng::Vec2 at{(eng::kCanvasWidth - size.x) * 0.5f, 0.0f};
        if (b->anchor() == sdk::BannerAnchor::TopLeft) {
            at = {0.0f, 0.0f};
        } else if (b->anchor() == sdk::BannerAnchor::BottomLeft) {
            at = {0.0f, eng::kCanvasHeight - size.y};
        }
        out.fill({at, at + size}, {0.95f, 0.95f, 0.85f, 0.95f});
        out.write("Test banner", {at, at + size}, 20, {0.2f, 0.2f, 0.2f, 1.0f});
    }
    // The full-screen test ad covers everything.
    ad_.draw(world, out);
    const Bridge& bridge = Bridge::of(world);
    if (!bridge.toast.empty() && world.clock().realSeconds() < bridge.toastUntil) {
        const eng::Rect r = toastPlace(world.ui());
        out.fill(r, {0.1f, 0.1f, 0.1f, 0.85f});
        out.write(bridge.toast, r, 22, {1, 1, 1, 1});
    }
    if (LevelInit::current.showFPSCounter && fps > 0.0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f fps", fps);
        out.write(buf, {{10, eng::kCanvasHeight - 40}, {200, eng::kCanvasHeight - 10}}, 20,
                  {0.6f, 1, 0.6f, 1}, eng::TextAlign::Left);
    }
}

} // namespace app
