#pragma once

#include "engine/body.hpp"
#include "engine/math.hpp"
#include "engine/ui.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace eng {

// What one frame shows, as the game hands it to whichever platform draws it. The platform reads
// nothing else of the game: no components, no scenes, no rules.

struct DrawCamera {
    Vec3 eye{0.0f, 1.1f, 5.6f};
    // Looking along rotation * kForward.
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fovDegrees = 50.0f;

    bool operator==(const DrawCamera&) const = default;
};

// The camera's view and projection for a picture `aspect` times as wide as it is tall.
Mat4 viewProjection(const DrawCamera& camera, float aspect);

enum class BodyKind { Fighter, Enemy };

// The ring a unit stands on in a fight, so depth reads at a glance: the fighter's own, an
// enemy's, and an enemy the fighter's blow would reach now.
enum class UnitMark { None, Fighter, Enemy, InReach };

// What a face shows: at ease, a grimace under a blow, a shout on a heavy blow, out cold on the
// ground, a grin when the street is won.
enum class FaceState { Calm, Hurt, Shout, Out, Cheer };
inline constexpr int kFaceStates = 5;

// Where the blow a unit reels from came from: at the head, into the body, or from behind.
enum class HitFrom { None, High, Low, Behind };

// A person: where its feet are, which way it faces, how it looks and the clip it is playing.
struct DrawUnit {
    BodyKind body = BodyKind::Fighter;
    // Fighter index or enemy kind, for the look tables.
    int variant = 0;
    // How far into the game the unit is met (1 for the menus): enemies toughen with it.
    int level = 1;
    Vec3 feet{0.0f};
    // +1 or -1 along world X.
    float facing = -1.0f;
    // A unit on show (menus, selection) turns by yaw from a three-quarter view instead of facing.
    bool onShow = false;
    float showYaw = 0.0f;
    Vec3 size{0.6f, 1.8f, 0.6f};
    Vec4 color{0.6f, 0.6f, 0.6f, 1.0f};
    // The animator's state, seconds into it and its length at speed 1.
    std::string clip = "Idle";
    double clipTime = 0.0;
    float clipDuration = 1.0f;
    bool clipLoops = true;
    // When the clip's blow lands (its hit event), negative for none.
    float clipImpact = -1.0f;
    // The health fraction to show above the head; negative: none.
    float health = -1.0f;
    // 0..1: how bright the unit flashes from a blow it just took.
    float hitFlash = 0.0f;
    UnitMark mark = UnitMark::None;
    FaceState face = FaceState::Calm;
    // While it reels from a blow (its hurt clip): where the blow came from, which the pose shows.
    HitFrom hitFrom = HitFrom::None;
    // The body to build (the same key always means the same look) and its posed bones, in world
    // space, for skinning.
    BodyLook look;
    int lookKey = 0;
    BoneMatrices bones{};

    bool operator==(const DrawUnit&) const = default;
};

// Foreground: a piece between the camera and the fight (a post, a railing, rain close by), drawn
// see-through after the people so it never hides them.
enum class PropKind { Box, Crate, Weapon, Pieces, Facade, Window, Lamp, Glow, Skyline, Foreground };

// What a solid prop is made of, which the renderer draws as a pattern over its colour: courses of
// brick, grained asphalt, slabs of concrete, ribbed metal, tiles, planks. Plain: one colour.
enum class Surface { Plain, Brick, Asphalt, Concrete, Metal, Tile, Wood };

struct DrawProp {
    PropKind kind = PropKind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    Vec4 color{0.6f, 0.6f, 0.6f, 1.0f};
    int variant = 0;
    // For a weapon in a hand: the index of the unit holding it; -1 when it lies on the ground.
    int heldBy = -1;
    // Light it gives off (signs, lit windows, lamp heads), added after shading.
    Vec3 glow{0.0f};
    Surface surface = Surface::Plain;

    bool operator==(const DrawProp&) const = default;
};

// Streak: lines flung out of a heavy blow; Debris: a crate's splinters flying as it breaks.
enum class EffectKind { Spark, Guard, Dust, Ring, Glint, ReviveGlow, Streak, Debris };

struct DrawEffect {
    EffectKind kind = EffectKind::Spark;
    Vec3 at{0.0f};
    // Seconds since it appeared, in real time (effects never steer the game's clock).
    float age = 0.0f;
    // How bright and large to draw it, 0..1: the comfort setting against flashing softens sparks.
    float strength = 1.0f;

    bool operator==(const DrawEffect&) const = default;
};

// The canvas, flattened: filled rectangles, frames and text, back to front, in canvas pixels.
enum class UiShape { Fill, Frame, Text };
// How a filled rectangle stands off the screen: flat, a raised button, a panel with depth.
enum class UiStyle { Flat, Button, Panel };

struct UiItem {
    UiShape shape = UiShape::Fill;
    Rect rect;
    Vec4 color{1.0f};
    std::string text;
    float size = 24.0f;
    TextAlign align = TextAlign::Center;
    // The width of a frame's border.
    float border = 4.0f;
    // A picture the platform may draw inside (an icon name); empty for none.
    std::string icon;
    UiStyle style = UiStyle::Flat;

    bool operator==(const UiItem&) const = default;
};

// The air and light of the place: a sky, fog, the key light and the ambient, rain, and a brief
// flash over everything (the blow that knocks down).
struct DrawScene {
    bool sky = false;
    Vec3 skyTop{0.1f, 0.11f, 0.16f};
    Vec3 skyBottom{0.1f, 0.11f, 0.16f};
    Vec3 fog{0.10f, 0.11f, 0.16f};
    float fogStart = 14.0f;
    float fogRange = 40.0f;
    float fogMax = 0.6f;
    Vec3 light{1.0f, 0.97f, 0.9f};
    Vec3 ambient{0.55f, 0.55f, 0.58f};
    float rain = 0.0f;
    bool night = false;
    float flash = 0.0f;

    bool operator==(const DrawScene&) const = default;
};

// One frame's picture, all of it. A field added here is also compared in pictureChange below,
// or a still screen would not show it change.
struct DrawList {
    Vec4 background{0.10f, 0.11f, 0.16f, 1.0f};
    DrawCamera camera;
    DrawScene scene;
    std::vector<DrawUnit> units;
    std::vector<DrawProp> props;
    std::vector<DrawEffect> effects;
    std::vector<UiItem> ui;
    // Frames a second the game wants at most (0: as many as the display gives).
    int frameRateCap = 0;
    // The player asked for no flashes: nothing on screen may flash (units' hitFlash is 0 already).
    bool reduceFlashing = false;
    // Seconds of real time, for what moves on its own on screen (the rain, a ring breathing).
    // What is drawn from it must be named in pictureChange, or a still screen would not show it
    // moving.
    double realSeconds = 0.0;

    void reset() { *this = DrawList{}; }
    void fill(Rect r, Vec4 color, UiStyle style = UiStyle::Flat) {
        ui.push_back({UiShape::Fill, r, color, {}, 0.0f, TextAlign::Center, 0.0f, {}, style});
    }
    void frame(Rect r, float border, Vec4 color) {
        ui.push_back({UiShape::Frame, r, color, {}, 0.0f, TextAlign::Center, border, {}, UiStyle::Flat});
    }
    void write(std::string s, Rect r, float size, Vec4 color, TextAlign align = TextAlign::Center) {
        ui.push_back({UiShape::Text, r, color, std::move(s), size, align, 0.0f, {}, UiStyle::Flat});
    }
};

// How the picture of a new list differs from the one on screen, so that a platform may keep the
// one on screen instead of drawing it again: not at all (every field alike, the real time only
// where the picture moves with it: falling rain, a ring breathing), or only by the slow motion of people on
// show (a menu's fighter breathing and swaying round: it may be drawn at a lower rate), or otherwise.
enum class PictureChange { None, OnShowMotion, Other };

inline PictureChange pictureChange(const DrawList& now, const DrawList& shown) {
    // What is drawn from the real time: falling rain, the breathing ring of an enemy in reach.
    const bool timed =
        now.scene.rain > 0.0f || std::any_of(now.units.begin(), now.units.end(),
                                             [](const DrawUnit& u) { return u.mark == UnitMark::InReach; });
    const bool rest = now.background == shown.background && now.camera == shown.camera &&
                      now.scene == shown.scene && now.props == shown.props && now.effects == shown.effects &&
                      now.ui == shown.ui && now.frameRateCap == shown.frameRateCap &&
                      now.reduceFlashing == shown.reduceFlashing &&
                      (!timed || now.realSeconds == shown.realSeconds);
    if (!rest || now.units.size() != shown.units.size()) {
        return PictureChange::Other;
    }
    PictureChange change = PictureChange::None;
    for (std::size_t i = 0; i < now.units.size(); ++i) {
        const DrawUnit& a = now.units[i];
        const DrawUnit& b = shown.units[i];
        if (a == b) {
            continue;
        }
        if (!a.onShow || !b.onShow) {
            return PictureChange::Other;
        }
        // Alike but for its pose and the time into its clip: the motion it makes on its own.
        DrawUnit posed = a;
        posed.bones = b.bones;
        posed.clipTime = b.clipTime;
        if (!(posed == b)) {
            return PictureChange::Other;
        }
        change = PictureChange::OnShowMotion;
    }
    return change;
}

} // namespace eng
