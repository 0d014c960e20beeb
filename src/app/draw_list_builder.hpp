#pragma once

#include "app/ad_overlay.hpp"
#include "app/fight_cues.hpp"
#include "app/unit_expression.hpp"
#include "engine/draw_list.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Object;
class World;
} // namespace eng
class Model;

namespace app {

// How strongly an effect of `kind` is drawn while the player asks for no flashes (0..1).
float comfortStrength(eng::EffectKind kind);

// Fills a frame's draw list from the world: the camera, the units posed by their animators, the
// props and effects, then the canvas, banners, the test ad, the toast and the frame counter.
// It runs headless as well, so tests can see what a frame would show.
class DrawListBuilder {
public:
    void build(const eng::World& world, eng::DrawList& out, double fps = 0.0);
    // The on-screen touch controls are drawn only while the player plays by touch.
    void setTouchControlsShown(bool on) { touchControlsShown_ = on; }
    bool touchControlsShown() const { return touchControlsShown_; }
    AdOverlay& adOverlay() { return ad_; }

private:
    void addCamera(const eng::World& world, eng::DrawList& out) const;
    struct ClipMemo {
        // The animator's state, and the clip drawn for it (a reaction, the victory).
        std::string raw;
        std::string clip;
        float time = 0.0f, duration = 1.0f, impact = -1.0f;
        bool loops = true;
        std::string fromClip;
        float fromTime = 0.0f, fromDuration = 1.0f, fromImpact = -1.0f;
        bool fromLoops = true;
        eng::HitFrom hitFrom = eng::HitFrom::None;
        double wonAt = -1.0;
    };
    void addBodies(const eng::World& world, eng::DrawList& out);
    void addBox(const Model& m, int level, eng::DrawList& out);
    void pose(const eng::Object& animated, eng::DrawUnit& unit,
              std::map<const eng::Object*, ClipMemo>& memos);
    // The moments a change of clip marks: a knockdown's ring, a revive's glow, the dust of a fall.
    void markMoments(const eng::DrawUnit& unit, const ClipMemo& memo);
    void addEffects(const eng::World& world, eng::DrawList& out);
    void addCanvas(const eng::World& world, eng::DrawList& out) const;
    void addOverlays(const eng::World& world, eng::DrawList& out, double fps);
    // The player's comfort and display settings: no flashes, softer sparks, the frame-rate cap.
    void applyComfort(const eng::World& world, eng::DrawList& out) const;

    AdOverlay ad_;
    FightCues cues_;
    bool touchControlsShown_ = false;
    // When each effect was first drawn, by object, for its age.
    std::map<const eng::Object*, double> effectBorn_;
    // When each heap of a broken crate's pieces first showed, by where it lies.
    struct ByPlace {
        bool operator()(const eng::Vec3& a, const eng::Vec3& b) const {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
        }
    };
    std::map<eng::Vec3, double, ByPlace> debrisBorn_;
    // Each unit's clip as last drawn, by its animated object.
    std::map<const eng::Object*, ClipMemo> clips_;
    // The real time the picture shows: held while the world is paused.
    double realNow_ = 0.0;
    bool built_ = false;
    // Moments the picture marks for a while (a knockdown's ring and flash, a revive's glow).
    struct Moment {
        eng::EffectKind kind;
        eng::Vec3 at;
        double born;
    };
    std::vector<Moment> moments_;
    // The street's extent, from its ground box, when the frame shows a level.
    bool street_ = false;
    // The level the frame shows, by the tables' rows (1 in the menus).
    int level_ = 1;
    float streetFrom_ = 0.0f, streetTo_ = 0.0f;
    // This frame: every wave down with the fighter standing, and the blows being swung.
    bool won_ = false;
    std::vector<Striker> strikers_;
};

} // namespace app
