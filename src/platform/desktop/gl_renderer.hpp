#pragma once

#include "engine/draw_list.hpp"
#include "engine/game_hooks.hpp"
#include "engine/math.hpp"
#include "platform/desktop/body_mesh.hpp"
#include "platform/desktop/view_cull.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
struct DrawList;
struct DrawProp;
struct DrawEffect;
struct DrawScene;
struct DrawUnit;
struct UiItem;
} // namespace eng

namespace desktop {

class TextCache;
class QualityGovernor;
struct KeyShadowMap;
struct KeyMapDrop {
    void operator()(KeyShadowMap* map) const;
};

// Draws a frame's draw list: the street and its units in 3D from its camera, then its canvas.
// Needs a current OpenGL 3.3 core context.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool init(std::string& why);
    // Makes what drawing people takes (their shader), if not made yet; false with the reason when
    // it cannot be, and then nobody is drawn. The first picture of a run (the splash) has nobody
    // in it, so the window makes it once that picture is shown; a picture with people in it
    // before then makes it on the spot.
    bool prepareBodies(std::string& why);
    // Draws one frame into a drawable of `width` x `height` pixels.
    void render(const eng::DrawList& list, int width, int height);
    // The canvas rectangle inside the drawable, for mapping the mouse to the canvas.
    eng::Vec2 toCanvas(eng::Vec2 pixel) const;
    // Presses a point flat onto the ground along the key light: where its shadow falls.
    static eng::Mat4 groundShadow();
    // The key light's shadow map, texels a side, and world to its clip space for a frame seen
    // from `camera`: round the part of the street in the picture, moved a whole texel at a time.
    static constexpr int kKeyMapTexels = 1024;
    static eng::Mat4 keyLightClip(const eng::DrawCamera& camera);
    // How many street pixels a frame draws (a fraction of the window's) and its multisampling.
    // Chosen from the GL renderer at start, or by KESTRUNE_QUALITY=low|medium|high.
    struct Quality {
        float scale = 1.0f;
        int msaa = 0;
        // The key light's shadows of people and props on the ground (else a soft patch).
        bool shadows = true;
        // The glow of signs, lamps and blows spilling past their edges.
        bool bloom = true;
        // The pieces between the camera and the fight (posts, railings, rain close by).
        bool foreground = true;
        // The patterns of the surfaces (brick, asphalt, concrete, metal, tiles, wood).
        bool surfaces = true;
        // The people's finer cut (every trim, the hair's strands, the face in full) and their
        // light worked out a pixel at a time; else a coarse cut with a simpler face, lit at its
        // corners.
        bool finePeople = true;
        // The rain falling in front of the street.
        bool rain = true;
        // Soft shadows from the key light's depth map, on the street's boxes and the people as
        // well as the ground, in place of the shadows pressed flat on the ground.
        bool shadowMaps = false;
        friend bool operator==(const Quality&, const Quality&) = default;
    };
    static Quality automaticQuality(std::string_view renderer, const char* asked);
    // The steps automatic quality moves along on this GL renderer, best first: it starts at
    // the best and earns its way down.
    static std::vector<Quality> qualityLadder(std::string_view renderer);
    // The desktop window's automatic ladder: qualityLadder under a first step with the key
    // light's shadow maps, the first extra given up.
    static std::vector<Quality> windowLadder(std::string_view renderer);
    // The ladder automatic quality moves along in this renderer's window.
    std::vector<Quality> ladder() const { return windowLadder(rendererName_); }
    const Quality& quality() const { return quality_; }
    void setQuality(Quality q) { quality_ = q; }
    // The player's preset; automatic picks by the GL renderer (or KESTRUNE_QUALITY) and then
    // follows the frame times it is given by adapt().
    void choose(eng::PictureQuality preset);
    // Automatic quality along a ladder of the caller's (best first), starting at its top: for a
    // platform whose pixels are not the desktop's window's (a page's dense canvas).
    void govern(std::vector<Quality> ladder);
    // One picture drawn, taking `seconds` (or that long after the one before, where that is
    // what a platform can tell), against a budget of `budget` seconds: under automatic quality
    // the street's quality may step down or up.
    void adapt(double seconds, double budget);
    // Whether the quality is automatic and follows adapt().
    bool governed() const { return governor_ != nullptr; }
    // The rung of the ladder automatic quality is on (0 the best); -1 when not automatic.
    int automaticStep() const;
    bool writePng(const std::filesystem::path& file, int width, int height) const;
    // The people the last frame drew: those of its list whose bodies were in the picture.
    int unitsDrawn() const { return unitsDrawn_; }
    // Told the name of each pass of a frame as it is handed to the GL, for finding where a
    // frame's time goes (a probe that finishes the GL's work and reads a clock). None by default.
    void setPassProbe(std::function<void(const char*)> probe) { probe_ = std::move(probe); }

private:
    void drawWorld(const eng::DrawList& list, float aspect);
    static unsigned program(const char* vs, const char* fs, std::string& why, const char* vsFront,
                            const char* fsFront);
    // The key light's shadow map (gl_renderer_shadowmap.cpp): drawn before the frame when the
    // quality has it; while it is live, the solid boxes and the people look it up (keyShadowed
    // gives the program to draw them with, its map bound), and the casters it holds have no
    // shadow pressed on the ground.
    void drawKeyShadowMap(const eng::DrawList& list);
    bool prepareKeyMap();
    bool keyMapLive() const;
    unsigned keyShadowed(unsigned plain, bool skin) const;
    bool keyMapHolds(const Bounds& bounds) const;
    bool keyMapCasts(const eng::DrawProp& prop) const;
    float keyShare(eng::Vec3 normal, eng::Vec4 color) const;
    void pass(const char* name) const {
        if (probe_) {
            probe_(name);
        }
    }
    struct Mesh {
        unsigned vao = 0;
        unsigned vbo = 0;
        unsigned ibo = 0;
        int count = 0;
        PartSpheres parts{};
    };
    Mesh& bodyMesh(const eng::DrawUnit& unit, BodyDetail detail);
    BodyDetail detailOnScreen(const eng::DrawUnit& unit) const;
    void drawBodies(const eng::DrawList& list);
    // The street's props, then the shadows they cast on the ground.
    void drawProps(const eng::DrawList& list);
    void drawPropShadows(const eng::DrawList& list);
    void drawUnitExtras(const eng::DrawUnit& unit);
    void drawMark(const eng::DrawUnit& unit);
    void drawBox(const eng::Mat4& viewProj, const eng::Mat4& model, eng::Vec4 color);
    // A flat four-cornered piece lying on the ground, lit from above, batched with the boxes.
    void groundQuad(const std::array<eng::Vec3, 4>& corners, eng::Vec4 color);
    // A box face's colour under the scene's light (and the glow set), and how much of the
    // scene's fog lies over a place.
    eng::Vec3 light(eng::Vec3 normal, eng::Vec4 color) const;
    float fogAt(eng::Vec3 at) const;
    // Into how many pieces across and along a face of those sides is cut for its fog.
    std::pair<int, int> fogPieces(eng::Vec3 center, float across, float along) const;
    void sceneUniforms(unsigned program, const eng::DrawScene& scene);
    // Draws the boxes placed since the last flush: the solid ones first, unblended, then the
    // see-through ones, when `opaqueFirst`; else all of them blended (added light).
    void flushBoxes(bool opaqueFirst);
    void flushSolid();
    // Draws and empties one list of placed boxes; solid ones `shadowed` by the key light's map
    // while it is live.
    void drawBatch(std::vector<float>& boxes, bool shadowed = false);
    void glow(eng::Vec3 light);
    void crate(const eng::DrawProp& prop);
    void pieces(const eng::DrawProp& prop);
    void drawEffects(const eng::DrawList& list);
    void streaks(const eng::DrawEffect& fx);
    void debris(const eng::DrawEffect& fx);
    void drawRain(const eng::DrawList& list);
    // The foreground's see-through pieces, over the people, blended and not hiding what is behind.
    void drawForeground(const eng::DrawList& list);
    void drawSky(const eng::DrawList& list);
    // Starts drawing canvas quads in window pixels of `width` x `height`.
    void beginCanvas(float width, float height);
    void fillStyled(const eng::UiItem& item);
    bool target(int width, int height, int samples);
    void dropTarget();
    void icon(const eng::UiItem& item);
    void drawUi(const eng::DrawList& list);
    // Bloom over the street picture, drawn with the canvas's quads before the canvas.
    void drawGlare(const eng::DrawList& list);
    unsigned haloTexture();
    void box(const eng::Mat4& viewProj, eng::Vec3 center, eng::Vec3 size, eng::Vec4 color, float yaw = 0.0f,
             float roll = 0.0f, eng::Vec3 pivot = eng::Vec3{0.0f});
    void quad(eng::Vec2 min, eng::Vec2 max, eng::Vec4 color, unsigned texture = 0, eng::Vec2 uv0 = {0, 0},
              eng::Vec2 uv1 = {1, 1});
    // A frame of `width` round the rectangle from a to b.
    void outline(eng::Vec2 a, eng::Vec2 b, float width, eng::Vec4 color);
    void text(const std::string& s, eng::Vec2 min, eng::Vec2 max, float size, eng::Vec4 color, int align);

    unsigned meshProgram_ = 0;
    unsigned uiProgram_ = 0;
    unsigned skinProgram_ = 0;
    std::string bodiesWhy_;
    unsigned fillProgram_ = 0;
    unsigned shadowProgram_ = 0;
    // Made when a lower quality first asks for them: the boxes without their patterns, and the
    // people lit at their corners (0 when they could not be made: the finer ones draw instead).
    unsigned plainMeshProgram_ = 0;
    unsigned skinByVertexProgram_ = 0;
    bool plainMeshTried_ = false;
    bool skinByVertexTried_ = false;
    unsigned boxProgram();
    unsigned peopleProgram();
    int uiColor_ = -1;
    int fillColor_ = -1;
    // The canvas's program in use while the canvas is drawn (textured or plain).
    unsigned canvasProgram_ = 0;
    // Built bodies by look key, expression and detail.
    std::map<int, Mesh> bodies_;
    unsigned cubeVao_ = 0;
    unsigned cubeVbo_ = 0;
    unsigned cubeIbo_ = 0;
    // How many faces the index buffer has triangles for.
    std::size_t cubeIndexFaces_ = 0;
    unsigned quadVao_ = 0;
    unsigned quadVbo_ = 0;
    unsigned white_ = 0;
    unsigned halo_ = 0;
    int width_ = 1280;
    int height_ = 720;
    float scale_ = 1.0f;
    eng::Vec2 offset_{0.0f};
    // Seconds of real time of the frame drawn, for what pulses on its own.
    double time_ = 0.0;
    eng::Mat4 viewProj_{1.0f};
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<TextCache> titles_;
    std::map<std::string, unsigned> icons_;
    std::vector<float> cube_;
    // Boxes placed and not yet drawn: solid, and see-through.
    std::vector<float> batch_;
    std::vector<float> clear_;
    eng::Vec3 glow_{0.0f};
    // The surface kind (eng::Surface as a number) of the solid boxes being placed.
    int surface_ = 0;
    eng::Vec3 eye_{0.0f};
    eng::DrawScene scene_;
    Quality quality_;
    std::string rendererName_;
    // Set while the quality is automatic and not fixed by KESTRUNE_QUALITY.
    std::unique_ptr<QualityGovernor> governor_;
    // The body builder winds its triangles clockwise as seen through the mirrored view.
    unsigned cullFace_ = 0x0404; // GL_FRONT
    unsigned fbo_ = 0;
    unsigned fboColor_ = 0;
    unsigned fboDepth_ = 0;
    int targetW_ = -1;
    int targetH_ = -1;
    int targetSamples_ = -1;
    int unitsDrawn_ = 0;
    std::function<void(const char*)> probe_;
    std::unique_ptr<KeyShadowMap, KeyMapDrop> keyMap_;
};

// Keeps the street's picture within the frame budget while the quality is automatic. It keeps
// the times of the last frames presented and steps down a ladder of qualities (best first) when
// their median misses the budget by a fifth, and back up one step after a long spell within
// it; a step up that soon misses again makes the next try at that step wait twice as long.
// Presentation only: it sees frame times, never the game.
class QualityGovernor {
public:
    using Quality = GlRenderer::Quality;
    // Frames a median is taken over, and a first spell within budget before a step up.
    static constexpr std::size_t kWindow = 30;
    static constexpr int kFirstWait = 300;
    static constexpr int kLongestWait = 300 * 32;
    // The share of a display frame the picture's drawing is given: the rest is the game's
    // step, the sound, the window system's copy and room for a hitch. Stepping down once the
    // median misses it by a fifth, a 60 Hz window keeps its pictures within 8 ms.
    static constexpr double kShareOfFrame = 0.4;
    static constexpr double renderBudget(int framesPerSecond) {
        return kShareOfFrame / (framesPerSecond > 0 ? framesPerSecond : 60);
    }

    QualityGovernor(std::vector<Quality> ladder, std::size_t start);
    // One presented frame; true when the step changed.
    bool presented(double seconds, double budget);
    std::size_t step() const { return step_; }
    const Quality& quality() const { return ladder_[step_]; }

private:
    void moveTo(std::size_t step);
    std::vector<Quality> ladder_;
    std::size_t step_ = 0;
    std::vector<double> times_;
    std::size_t next_ = 0;
    // Frames in a row whose median kept within budget.
    int calm_ = 0;
    // Frames since the last step up (large: none lately).
    int sinceUp_ = kLongestWait;
    // Per step, the spell within budget that must pass before a step up to it.
    std::vector<int> wait_;
};

} // namespace desktop
