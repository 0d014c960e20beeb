/*
 * Turns a frame's draw list into GL calls: first the 3D street, straight into the window or into
 * an offscreen target that is then copied up, and after it the 2D canvas at window size. init must
 * succeed with the GL context current before render is called; the people's programs and the
 * cheaper ones are linked at first need. drawWorld stores the camera, scene and time in members
 * that its helpers share. Boxes are queued when placed and reach the GL only at a flush, so the
 * blend, depth and cull state at the flush is what counts.
 */
#include "platform/desktop/gl_renderer.hpp"

#include "engine/draw_list.hpp"
#include "engine/ui.hpp"
#include "platform/desktop/body_mesh.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_shaders.hpp"
#include "platform/desktop/icons.hpp"
#include "platform/desktop/key_shadow_shader.hpp"
#include "platform/desktop/surface_shader.hpp"
#include "platform/desktop/text_cache.hpp"
#include "platform/desktop/view_cull.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>
#include <string_view>
#include <unistd.h>

namespace desktop {

namespace {

using namespace shaders;

// `front` is a text of functions the shader calls, compiled after the prelude and before `src`.
unsigned compile(GLenum kind, const char* src, std::string& why, const char* front = "") {
    // Returns 0 with the driver's log in `why` when the text does not compile; on success `why` is
    // left alone.
    const GLuint s = glCreateShader(kind);
    // A text that still names its own version gives way to the platform's prelude.
    std::string_view body(src);
    // GLSL takes #version only ahead of everything else, and here the prelude comes first. The
    // newline itself stays: "#version 330\nvoid" becomes "\nvoid". Without a newline find gives
    // npos, which min cuts to the whole length, as remove_prefix may not go past the end.
    if (body.rfind("#version", 0) == 0) {
        body.remove_prefix(std::min(body.find('\n'), body.size()));
    }
    // The GL reads the three texts as one. A length of -1 means the text ends at its null.
    const char* parts[] = {kPrelude, front, body.data()};
    const GLint lengths[] = {-1, -1, static_cast<GLint>(body.size())};
    glShaderSource(s, 3, parts, lengths);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        why = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A failed vertex shader skips the fragment one, so `why` keeps the first reason. The caller owns
// the program returned; 0 means failure.
unsigned link(const char* vs, const char* fs, std::string& why, const char* vsFront = "",
              const char* fsFront = "") {
    const unsigned v = compile(GL_VERTEX_SHADER, vs, why, vsFront);
    const unsigned f = v ? compile(GL_FRAGMENT_SHADER, fs, why, fsFront) : 0;
    if (!v || !f) {
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here, and goes when its program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        why = "the shaders do not link";
        return 0;
    }
    return p;
}

// A unit cube centred on the origin, with face normals.
std::vector<float> cube() {
    // Gives 6 faces of 4 corners, 6 floats each (position, normal): 144 floats, with no triangle
    // indices.
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<float> v;
    for (const auto& f : n) {
        const eng::Vec3 nn{f[0], f[1], f[2]};
        // The helper axis must not be parallel to the normal, or the cross product would be zero.
        // For the face (1, 0, 0), a is (0, 1, 0) and b is (0, 0, 1), so the first corner is (0.5,
        // -0.5, -0.5). As a x b gives the normal back, the corners of each face run
        // counter-clockwise seen from outside.
        const eng::Vec3 a = std::fabs(nn.y) > 0.5f ? eng::Vec3{1, 0, 0} : eng::Vec3{0, 1, 0};
        const eng::Vec3 b = glm::cross(nn, a);
        const eng::Vec3 c = nn * 0.5f;
        const eng::Vec3 p[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f, c + a * 0.5f + b * 0.5f,
                                c - a * 0.5f + b * 0.5f};
        for (const eng::Vec3& corner : p) {
            v.insert(v.end(), {corner.x, corner.y, corner.z, nn.x, nn.y, nn.z});
        }
    }
    return v;
}

} // namespace

GlRenderer::GlRenderer() = default;

// Gives the class's methods in other source files a way to link, which the unnamed namespace keeps
// local to this one.
unsigned GlRenderer::program(const char* vs, const char* fs, std::string& why, const char* vsFront,
                             const char* fsFront) {
    return link(vs, fs, why, vsFront, fsFront);
}

GlRenderer::~GlRenderer() {
    // The mesh program is the first thing init makes, so a renderer that was never initialised
    // skips these calls. Otherwise the context must still be current here.
    if (meshProgram_) {
        glDeleteProgram(meshProgram_);
        glDeleteProgram(uiProgram_);
        glDeleteBuffers(1, &cubeVbo_);
        glDeleteBuffers(1, &cubeIbo_);
        glDeleteVertexArrays(1, &cubeVao_);
        glDeleteBuffers(1, &quadVbo_);
        glDeleteVertexArrays(1, &quadVao_);
        glDeleteTextures(1, &white_);
        if (halo_) {
            glDeleteTextures(1, &halo_);
        }
        glDeleteProgram(skinProgram_); // none is a name the driver ignores
        glDeleteProgram(shadowProgram_);
        glDeleteProgram(fillProgram_);
        glDeleteProgram(plainMeshProgram_);
        glDeleteProgram(skinByVertexProgram_);
        dropTarget();
        for (auto& [name, tex] : icons_) {
            if (tex) {
                glDeleteTextures(1, &tex);
            }
        }
        for (auto& [key, m] : bodies_) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteVertexArrays(1, &m.vao);
        }
    }
}

bool GlRenderer::init(std::string& why) {
    const std::string boxVs = std::string(kSurfaceVs) + kNoKeyShadowVs;
    const std::string boxFs = std::string(kSurfaceFs) + kNoKeyShadowFs;
    meshProgram_ = link(kMeshVs, kMeshFs, why, boxVs.c_str(), boxFs.c_str());
    // Each link runs only if the one before it succeeded, so `why` names the first failure.
    uiProgram_ = meshProgram_ ? link(kUiVs, kUiFs, why) : 0;
    // The people's shaders wait for the first picture with people in it (see prepareBodies).
    fillProgram_ = uiProgram_ ? link(kUiVs, kFillFs, why) : 0;
    if (!meshProgram_ || !uiProgram_ || !fillProgram_) {
        return false;
    }
    uiColor_ = glGetUniformLocation(uiProgram_, "uColor");
    fillColor_ = glGetUniformLocation(fillProgram_, "uColor");
    cube_ = cube();
    glGenVertexArrays(1, &cubeVao_);
    glGenBuffers(1, &cubeVbo_);
    glGenBuffers(1, &cubeIbo_);
    glBindVertexArray(cubeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, cubeVbo_);
    // The vertex array remembers this index buffer binding, so it must be bound first. No box data
    // is uploaded yet; only the layout is fixed.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cubeIbo_);
    // The four attributes take floats 0-2, 3-6, 7 and 8-9 of a vertex, so kBoxVertexFloats must be
    // at least 10 and change together with these offsets.
    const auto stride = static_cast<GLsizei>(kBoxVertexFloats * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Room for six vertices of four floats, two for each attribute; the contents come later.
    glBufferData(GL_ARRAY_BUFFER, 24 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    // One opaque white texel: sampled anywhere it gives 1 in each channel, so multiplying by it
    // leaves a colour as it was.
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A pairing from the system's fonts: a bold sans for everything that is read at a glance, a
    // bold serif for titles.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which a std::string cannot be built from.
    rendererName_ = name ? name : "";
    quality_ = automaticQuality(rendererName_, std::getenv("KESTRUNE_QUALITY"));
    text_ = std::make_unique<TextCache>("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    titles_ = std::make_unique<TextCache>("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
    return true;
}

// Tries once and remembers the outcome: a reason in bodiesWhy_ stops further attempts, and later
// calls hand back the same answer. Both programs are needed, so a failed shadow program also gives
// false.
bool GlRenderer::prepareBodies(std::string& why) {
    if (!skinProgram_ && bodiesWhy_.empty()) {
        skinProgram_ = link(kSkinVs, kSkinFs, bodiesWhy_, kNoKeyShadowVs, kNoKeyShadowFs);
        shadowProgram_ = skinProgram_ ? link(kSkinVs, kShadowFs, bodiesWhy_, kNoKeyShadowVs) : 0;
        // Keeps the reason from being empty after a failure with an empty log; an empty one would
        // have the skin program linked again at the next call.
        if (!shadowProgram_ && bodiesWhy_.empty()) {
            bodiesWhy_ = "the people's shaders could not be made";
        }
    }
    why = bodiesWhy_;
    return skinProgram_ != 0 && shadowProgram_ != 0;
}

unsigned GlRenderer::boxProgram() {
    // The window's first picture, drawn before the people's shaders are made, leaves the
    // patterns out with the program it has: a new one would hold its showing.
    if (quality_.surfaces || !skinProgram_) {
        return meshProgram_;
    }
    // Marked as tried before linking, so a failure settles on the patterned program instead of
    // linking again for each frame.
    if (!plainMeshTried_) {
        plainMeshTried_ = true;
        std::string why;
        const std::string front = std::string(kPlainSurfaceVs) + kNoKeyShadowVs;
        plainMeshProgram_ = link(kMeshVs, kPlainMeshFs, why, front.c_str());
    }
    return plainMeshProgram_ ? plainMeshProgram_ : meshProgram_;
}

// Falls back to the fine program when the coarse one cannot be made. That one is 0 until
// prepareBodies has succeeded, so prepareBodies goes first.
unsigned GlRenderer::peopleProgram() {
    if (quality_.finePeople) {
        return skinProgram_;
    }
    if (!skinByVertexTried_) {
        skinByVertexTried_ = true;
        std::string why;
        skinByVertexProgram_ = link(kSkinByVertexVs, kSkinByVertexFs, why, kSkinLight);
    }
    return skinByVertexProgram_ ? skinByVertexProgram_ : skinProgram_;
}

// Undoes the fit that the last render worked out. With scale 1.5 and offset (0, 60), pixel (300,
// 360) is canvas point (200, 200). Pixels in the bars beside the canvas give points outside it,
// and the floor on the scale prevents a division by zero.
eng::Vec2 GlRenderer::toCanvas(eng::Vec2 pixel) const {
    return (pixel - offset_) / std::max(scale_, 1e-3f);
}

// glUniform writes to the program in use, so `program` must already be current. A name the program
// lacks gives location -1, which the GL ignores.
void GlRenderer::sceneUniforms(unsigned program, const eng::DrawScene& sc) {
    glUniform3fv(glGetUniformLocation(program, "uLight"), 1, glm::value_ptr(sc.light));
    glUniform3fv(glGetUniformLocation(program, "uAmbient"), 1, glm::value_ptr(sc.ambient));
    glUniform3fv(glGetUniformLocation(program, "uFogColor"), 1, glm::value_ptr(sc.fog));
    glUniform3f(glGetUniformLocation(program, "uFog"), sc.fogStart, std::max(1.0f, sc.fogRange), sc.fogMax);
}

void GlRenderer::glow(eng::Vec3 light) {
    glow_ = light;
}

// Queues the props' boxes without drawing them; the caller flushes.
void GlRenderer::drawProps(const eng::DrawList& list) {
    for (const eng::DrawProp& m : list.props) {
        if (m.kind == eng::PropKind::Crate) {
            crate(m);
        } else if (m.kind == eng::PropKind::Pieces) {
            pieces(m);
        } else if (m.kind == eng::PropKind::Glow || m.kind == eng::PropKind::Foreground) {
            continue; // light pools and the foreground go on after the people
        } else if (m.kind != eng::PropKind::Weapon) {
            // The glow and the surface kind stay set until changed, so both are put back after the
            // box, or the next prop placed would inherit them.
            glow(m.glow);
            surface_ = static_cast<int>(m.surface);
            box(viewProj_, m.center, m.size, m.color);
            surface_ = 0;
            glow({0.0f, 0.0f, 0.0f});
        } else if (m.heldBy >= 0 && static_cast<std::size_t>(m.heldBy) < list.units.size()) {
            // In a hand it rides the hand bone, the grip in the fist and the head forward of it.
            const eng::DrawUnit& u = list.units[static_cast<std::size_t>(m.heldBy)];
            // Each step is multiplied on the right and so works in the hand's own turned axes:
            // down a little, about 77 degrees round z, then along the weapon. For a length of 1
            // the box's centre lies 0.38 past the grip, so it reaches from -0.12 to 0.88.
            eng::Mat4 hand = u.bones[eng::boneIndex(eng::Bone::HandR)];
            hand = glm::translate(hand, eng::Vec3{0.0f, -0.05f, 0.0f});
            hand = glm::rotate(hand, -1.35f, eng::Vec3{0, 0, 1});
            hand = glm::translate(hand, eng::Vec3{0.0f, m.size.y * 0.38f, 0.0f});
            drawBox(viewProj_, glm::scale(hand, m.size), m.color);
        } else {
            // With no holder, or an index outside the units, the weapon lies flat: its x and y
            // sizes change places, and it is lifted by 0.06.
            box(viewProj_, m.center + eng::Vec3{0, 0.06f, 0}, {m.size.y, m.size.x, m.size.z}, m.color);
        }
    }
}

void GlRenderer::drawPropShadows(const eng::DrawList& list) {
    // Crates and the street's props cast the key light's shadow too.
    const eng::Mat4 flat = groundShadow();
    for (const eng::DrawProp& m : list.props) {
        // Passes over what reaches below the ground, what is very large, and what the key map
        // already casts. A box 1 high centred at 0.5 has its bottom at 0 and counts; one centred
        // at -0.5 has it at -1 and does not.
        if ((m.kind == eng::PropKind::Crate || m.kind == eng::PropKind::Box ||
             m.kind == eng::PropKind::Lamp) &&
            m.center.y - m.size.y * 0.5f > -0.1f && m.size.y < 7.0f && m.size.x < 8.0f && !keyMapCasts(m)) {
            drawBox(viewProj_, flat * glm::scale(glm::translate(eng::Mat4{1.0f}, m.center), m.size),
                    {0, 0, 0, 0.38f});
        }
    }
    // As with the bodies: the faces towards the light cover a box's shadow once, and so do
    // those away from it, so one of the two is enough.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the shadows slightly towards the viewer, so they win the depth test against the ground
    // they lie in. The flush has to come before the state is switched off again, since the boxes
    // are drawn there.
    glPolygonOffset(-2.0f, -2.0f);
    glEnable(GL_CULL_FACE);
    glCullFace(cullFace_);
    flushBoxes(true);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The order carries the picture: solid street, sky, see-through boxes, shadows and marks, people,
// then added light and the foreground. Nothing may be placed before the view, eye and scene are
// set and both queues emptied.
void GlRenderer::drawWorld(const eng::DrawList& list, float aspect) {
    viewProj_ = eng::viewProjection(list.camera, aspect);
    eye_ = list.camera.eye;
    time_ = list.realSeconds;
    scene_ = list.scene;
    batch_.clear();
    clear_.clear();
    glow({0.0f, 0.0f, 0.0f});
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    drawProps(list);
    flushSolid();
    pass("street");
    // The sky behind all of it, at the far plane: only where nothing solid stands is it shaded.
    drawSky(list);
    // See-through boxes wait for the sky, so that they blend over it.
    drawBatch(clear_);
    pass("sky");
    if (quality_.shadows) {
        drawPropShadows(list);
    }
    pass("prop shadows");
    for (const eng::DrawUnit& u : list.units) {
        drawUnitExtras(u);
    }
    for (const eng::DrawEffect& fx : list.effects) {
        if (fx.kind == eng::EffectKind::Debris) {
            debris(fx);
        }
    }
    // Draws the marks and debris before the people and empties the queues, so the added light
    // below starts with none of them.
    flushBoxes(true);
    pass("marks");
    // The street so far goes to the software GL's drawing threads now, to be filled while the
    // bodies' vertices are worked out here.
    glFlush();
    drawBodies(list);
    pass("people");
    // Pools of lamp light, added over the ground.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Light is still tested against the street and the people but writes no depth, so one glow
    // does not hide another; sums come out alike in any order.
    glDepthMask(GL_FALSE);
    for (const eng::DrawProp& m : list.props) {
        if (m.kind == eng::PropKind::Glow) {
            box(viewProj_, m.center, m.size, m.color);
        }
    }
    drawEffects(list);
    drawRain(list);
    // Must run while the additive blend is set: these boxes have only been queued so far.
    flushBoxes(false);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (quality_.foreground) {
        drawForeground(list);
    }
    // glClear obeys the depth mask, so leaving it off would keep the next frame's depth from being
    // cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    pass("lights, effects, rain");
}

void GlRenderer::render(const eng::DrawList& list, int width, int height) {
    // A window of size zero counts as one pixel, which keeps the aspect ratio and the sizes below
    // valid.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    unitsDrawn_ = 0;
    // The smaller ratio fits the whole canvas, and the offset centres it. A 1280 x 720 canvas in a
    // 1920 x 1200 window has ratios 1.5 and 1.67: scale 1.5, with bars of 60 pixels above and
    // below.
    scale_ = std::min(static_cast<float>(width_) / eng::kCanvasWidth,
                      static_cast<float>(height_) / eng::kCanvasHeight);
    offset_ = {(static_cast<float>(width_) - eng::kCanvasWidth * scale_) * 0.5f,
               (static_cast<float>(height_) - eng::kCanvasHeight * scale_) * 0.5f};
    // The street goes into a target of its own when the quality asks for fewer pixels or for
    // multisampling; the canvas is always drawn sharp at the window's own size.
    const int samples = quality_.msaa > 1 ? quality_.msaa : 0;
    // Multisampling always uses full size, because the GL resolves samples only between rectangles
    // of equal size. Without it, a scale of 0.75 makes a 1280 pixel width 960.
    const float rs = samples ? 1.0f : std::clamp(quality_.scale, 0.25f, 1.0f);
    const bool own = samples > 0 || rs < 0.999f;
    const int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * rs)));
    const int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * rs)));
    // A target that cannot be made changes the quality itself, so later frames do not ask for it
    // again until another quality is set.
    if (own && !target(tw, th, samples)) {
        quality_.scale = 1.0f;
        quality_.msaa = 0;
    }
    const bool offscreen = own && fbo_ != 0;
    drawKeyShadowMap(list);
    // Bound after the key map's pass, so the street does not depend on the framebuffer or viewport
    // that pass leaves behind.
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? fbo_ : 0);
    glViewport(0, 0, offscreen ? tw : width_, offscreen ? th : height_);
    glClearColor(list.background.x, list.background.y, list.background.z, 1.0f);
    // Under a sky every pixel is drawn, by the street or by the sky behind it: only the depth
    // needs clearing.
    glClear(list.scene.sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pass("clear");
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The aspect comes from the window, not the target, whose rounded sides could differ slightly.
    drawWorld(list, static_cast<float>(width_) / static_cast<float>(height_));
    if (offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies colour only. Resolving samples keeps the size, so nearest will do; a smaller
        // picture is stretched with linear filtering.
        glBlitFramebuffer(0, 0, tw, th, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          samples ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        pass("scale up");
    }
    drawUi(list);
}

// Reads from the framebuffer bound for reading, which render leaves as the window's, so it is
// called after a frame with that drawable's size. False means the picture was not fully written.
bool GlRenderer::writePng(const std::filesystem::path& file, int width, int height) const {
    std::vector<unsigned char> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<unsigned char> flipped(px.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // The GL's rows start at the bottom and a PNG's at the top: with height 3, output row 0 comes
    // from row 2.
    for (int y = 0; y < height; ++y) {
        std::copy_n(px.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
    }
    // Private to the player, and never written through a planted link.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    struct Sink {
        int fd;
        bool ok = true;
    } sink{fd};
    // The encoder hands over its bytes through this callback, which returns nothing, so a failure
    // is kept in the sink and later calls then write nothing.
    const int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Sink*>(context);
            const char* p = static_cast<const char*>(data);
            for (int done = 0; out->ok && done < size;) {
                // write may take only part: of 1000 bytes it may accept 600, and the next turn
                // offers the other 400. An interrupted call is repeated; any other error, or a
                // count of 0, ends the writing.
                const ssize_t n = ::write(out->fd, p + done, static_cast<std::size_t>(size - done));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                out->ok = n > 0;
                done += n > 0 ? static_cast<int>(n) : 0;
            }
        },
        &sink, width, height, 4, flipped.data(), static_cast<int>(row));
    // Closed before the result is judged, so the descriptor is released on failure too, and an
    // error reported only at close still counts.
    const bool closed = ::close(fd) == 0;
    return encoded != 0 && sink.ok && closed;
}

} // namespace desktop
