#include "engine/draw_list.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/gl_shaders.hpp"
#include "platform/desktop/key_shadow_shader.hpp"
#include "platform/desktop/surface_shader.hpp"
#include "platform/desktop/view_cull.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <string>
#include <vector>

// The key light's shadow map: a depth picture of the fight's part of the street taken along the
// key light (the people and the street's solid props), which the box and skin shaders look up
// to leave out the key's light where something stands in its way. It stands in for the shadows
// pressed flat on the ground: it also falls on walls, stalls, crates and the people themselves.
namespace desktop {

using namespace shaders;

// Everything the map needs of the GL, made the first time a frame asks for it.
struct KeyShadowMap {
    unsigned fbo = 0;
    unsigned depth = 0;
    unsigned vao = 0;
    unsigned vbo = 0;
    // The depth pass's programs, and the box and skin programs that look the map up.
    unsigned boxDepth = 0;
    unsigned skinDepth = 0;
    unsigned box = 0;
    unsigned skin = 0;
    // The casters' triangles, positions alone.
    std::vector<float> casters;
    // World to the light's clip space, and world to the map (texture coordinates and depth).
    eng::Mat4 lightClip{1.0f};
    eng::Mat4 mapFrom{1.0f};
    // Drawn for the frame being drawn.
    bool live = false;
    // Once it could not be made it is not tried again: the projected shadows stay.
    bool failed = false;
};

namespace {

// Texels of the map a side: about 2.5 cm of the street each (kReach below).
constexpr int kTexels = GlRenderer::kKeyMapTexels;
// The part of the street the map holds, round the point the camera looks at on the ground
// (metres along the street, up, and in depth, towards the camera last): the whole picture's width
// at the walls behind the fight, the ground up to the picture's bottom edge, and what stands on it.
constexpr eng::Vec3 kReachLo{-12.0f, 0.0f, -11.0f};
constexpr eng::Vec3 kReachHi{12.0f, 7.0f, 5.0f};
// How far towards the light past the held part casters are still taken (a tall post beside it).
constexpr float kTowardsLight = 25.0f;
// How much of the key's light a shadow takes: the sky's still reaches under a body or a wall.
constexpr float kDarkness = 0.7f;
// The taps' spread, in texels: with the map's own two-by-two filter the edge fades over about
// three texels, 7 cm.
constexpr float kTapSpread = 0.75f;
// How far a surface's depth is taken towards the light before it is compared, in the map's depth
// units: the map holds the casters' faces turned from the light, so this need only cover where a
// box stands on the ground.
constexpr float kBias = 0.0006f;

eng::Vec3 keyLight() {
    return glm::normalize(eng::Vec3{-0.35f, 0.8f, 0.6f});
}

// The point on the ground the camera looks at (or, looking level or up, a point ahead of it).
eng::Vec3 focusOf(const eng::DrawCamera& camera) {
    const eng::Vec3 fwd = camera.rotation * eng::kForward;
    const float t = fwd.y < -0.05f ? std::min(-camera.eye.y / fwd.y, 20.0f) : 8.0f;
    eng::Vec3 at = camera.eye + fwd * t;
    at.y = 0.0f;
    return at;
}

// A box's twelve triangles into `out`, each wound as it faces, the far way round for a
// mirroring placement so the same faces are culled.
void casterBox(std::vector<float>& out, const eng::Mat4& m) {
    static const std::array<eng::Vec3, 8> kCorner = {
        eng::Vec3{-0.5f, -0.5f, -0.5f}, eng::Vec3{0.5f, -0.5f, -0.5f}, eng::Vec3{0.5f, 0.5f, -0.5f},
        eng::Vec3{-0.5f, 0.5f, -0.5f},  eng::Vec3{-0.5f, -0.5f, 0.5f}, eng::Vec3{0.5f, -0.5f, 0.5f},
        eng::Vec3{0.5f, 0.5f, 0.5f},    eng::Vec3{-0.5f, 0.5f, 0.5f}};
    // Each face's corners counter-clockwise seen from outside.
    static const std::array<std::array<int, 4>, 6> kFace = {
        {{1, 2, 6, 5}, {0, 4, 7, 3}, {3, 7, 6, 2}, {0, 1, 5, 4}, {4, 5, 6, 7}, {0, 3, 2, 1}}};
    std::array<eng::Vec3, 8> p;
    for (std::size_t i = 0; i < 8; ++i) {
        p[i] = eng::Vec3(m * eng::Vec4(kCorner[i], 1.0f));
    }
    const bool mirrored = glm::determinant(eng::Mat3{m}) < 0.0f;
    for (const auto& f : kFace) {
        for (const int c : {0, 1, 2, 0, 2, 3}) {
            const int k = mirrored ? (c == 0 ? 0 : 4 - c) : c;
            const eng::Vec3& q = p[static_cast<std::size_t>(f[static_cast<std::size_t>(k)])];
            out.insert(out.end(), {q.x, q.y, q.z});
        }
    }
}

// The street's props whose shadows the map holds: what stands solid on the ground or over it,
// but not the ground itself, nor a ceiling over the whole street (no key light comes through
// it), nor what glows.
bool castsShadow(const eng::DrawProp& m) {
    // A facade stands behind the fight with the light in front of it: its shadow falls behind it,
    // where nobody sees it, and it would cover much of the map for nothing.
    const bool solidKind = m.kind == eng::PropKind::Box || m.kind == eng::PropKind::Crate ||
                           m.kind == eng::PropKind::Lamp || m.kind == eng::PropKind::Pieces;
    const float bottom = m.center.y - std::fabs(m.size.y) * 0.5f;
    const bool ceiling = bottom > 3.0f && std::fabs(m.size.x * m.size.z) > 40.0f;
    // A lantern or a sign that gives off light casts none of the key's dark on the wall behind.
    const bool glows = m.glow.x + m.glow.y + m.glow.z > 0.0f;
    return solidKind && m.color.w >= 1.0f && bottom > -0.1f && !ceiling && !glows;
}

} // namespace

void KeyMapDrop::operator()(KeyShadowMap* map) const {
    if (!map) {
        return;
    }
    if (map->fbo) {
        glDeleteFramebuffers(1, &map->fbo);
        glDeleteTextures(1, &map->depth);
        glDeleteBuffers(1, &map->vbo);
        glDeleteVertexArrays(1, &map->vao);
    }
    for (const unsigned p : {map->boxDepth, map->skinDepth, map->box, map->skin}) {
        glDeleteProgram(p); // none is a name the driver ignores
    }
    delete map;
}

bool GlRenderer::prepareKeyMap() {
    if (!keyMap_) {
        keyMap_.reset(new KeyShadowMap);
    }
    KeyShadowMap& k = *keyMap_;
    if (k.failed || k.fbo) {
        return !k.failed;
    }
    std::string why;
    k.boxDepth = program(kKeyDepthBoxVs, kKeyDepthFs, why, "", "");
    k.skinDepth = k.boxDepth ? program(kKeyDepthSkinVs, kKeyDepthFs, why, "", "") : 0;
    const std::string boxVs = std::string(kSurfaceVs) + kKeyShadowVs;
    const std::string boxFs = std::string(kSurfaceFs) + kKeyShadowFs;
    k.box = k.skinDepth ? program(kMeshVs, kMeshFs, why, boxVs.c_str(), boxFs.c_str()) : 0;
    k.skin = k.box ? program(kSkinVs, kSkinFs, why, kKeyShadowVs, kKeyShadowFs) : 0;
    if (!k.skin) {
        k.failed = true;
        return false;
    }
    for (const unsigned p : {k.box, k.skin}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uKeyMap"), 1);
        glUniform3f(glGetUniformLocation(p, "uKeyTaps"), kTapSpread / kTexels, kTapSpread / kTexels,
                    kDarkness);
    }
    glGenTextures(1, &k.depth);
    glBindTexture(GL_TEXTURE_2D, k.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kTexels, kTexels, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared, not read: each look-up answers how much of a two-by-two of texels is nearer the
    // light than the surface.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &k.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, k.depth, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    k.failed = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGenVertexArrays(1, &k.vao);
    glGenBuffers(1, &k.vbo);
    glBindVertexArray(k.vao);
    glBindBuffer(GL_ARRAY_BUFFER, k.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    return !k.failed;
}

eng::Mat4 GlRenderer::keyLightClip(const eng::DrawCamera& camera) {
    // Turned to look along the light; the map's texels stand still in the world as its middle
    // follows the camera, a whole texel at a time, so the shadows' edges do not crawl.
    const eng::Mat4 turn = glm::lookAt(keyLight(), eng::Vec3{0.0f}, eng::kUp);
    eng::Vec3 lo{1e9f};
    eng::Vec3 hi{-1e9f};
    for (int i = 0; i < 8; ++i) {
        const eng::Vec3 c{(i & 1) ? kReachHi.x : kReachLo.x, (i & 2) ? kReachHi.y : kReachLo.y,
                          (i & 4) ? kReachHi.z : kReachLo.z};
        const eng::Vec3 q = eng::Vec3(turn * eng::Vec4(c, 0.0f));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const eng::Vec2 texel = (eng::Vec2(hi) - eng::Vec2(lo)) / static_cast<float>(kTexels);
    eng::Vec3 mid = eng::Vec3(turn * eng::Vec4(focusOf(camera), 1.0f));
    mid.x = std::floor(mid.x / texel.x) * texel.x;
    mid.y = std::floor(mid.y / texel.y) * texel.y;
    // Looking down -z: the near side is the light's.
    const eng::Mat4 ortho = glm::ortho(mid.x + lo.x, mid.x + hi.x, mid.y + lo.y, mid.y + hi.y,
                                       -(mid.z + hi.z + kTowardsLight), -(mid.z + lo.z));
    return ortho * turn;
}

void GlRenderer::drawKeyShadowMap(const eng::DrawList& list) {
    if (keyMap_) {
        keyMap_->live = false;
    }
    if (!quality_.shadowMaps || !prepareKeyMap()) {
        return;
    }
    KeyShadowMap& k = *keyMap_;
    k.lightClip = keyLightClip(list.camera);
    eng::Mat4 toMap{1.0f};
    toMap = glm::translate(toMap, eng::Vec3{0.5f, 0.5f, 0.5f - kBias});
    toMap = glm::scale(toMap, eng::Vec3{0.5f});
    k.mapFrom = toMap * k.lightClip;
    k.live = true;
    k.casters.clear();
    for (const eng::DrawProp& m : list.props) {
        if (!castsShadow(m)) {
            continue;
        }
        // A caster the map does not hold whole keeps its shadow pressed on the ground instead.
        const eng::Vec3 half = 0.5f * glm::abs(m.size);
        if (keyMapHolds({m.center - half, m.center + half})) {
            casterBox(k.casters, glm::scale(glm::translate(eng::Mat4{1.0f}, m.center), m.size));
        }
    }
    // The part of the picture being drawn again (a menu's fighter) is scissored; the map is not.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
    glViewport(0, 0, kTexels, kTexels);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The casters' faces turned from the light: a lit face is then never compared with itself.
    glEnable(GL_CULL_FACE);
    glCullFace(cullFace_);
    if (!k.casters.empty()) {
        glUseProgram(k.boxDepth);
        glUniformMatrix4fv(glGetUniformLocation(k.boxDepth, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(k.lightClip));
        glBindVertexArray(k.vao);
        glBindBuffer(GL_ARRAY_BUFFER, k.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(k.casters.size() * sizeof(float)),
                     k.casters.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(k.casters.size() / 3));
    }
    std::string why;
    if (!list.units.empty() && prepareBodies(why)) {
        glUseProgram(k.skinDepth);
        glUniformMatrix4fv(glGetUniformLocation(k.skinDepth, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(k.lightClip));
        const GLint bones = glGetUniformLocation(k.skinDepth, "uBones");
        for (const eng::DrawUnit& u : list.units) {
            Mesh& m = bodyMesh(u, BodyDetail::Shadow);
            const std::optional<Bounds> posed = posedBounds(m.parts, u.bones);
            if (!posed || !keyMapHolds(*posed)) {
                continue;
            }
            glBindVertexArray(m.vao);
            glUniformMatrix4fv(bones, static_cast<GLsizei>(eng::kBoneCount), GL_FALSE,
                               glm::value_ptr(u.bones[0]));
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        }
    }
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (scissored) {
        glEnable(GL_SCISSOR_TEST);
    }
    pass("key light's shadow map");
}

bool GlRenderer::keyMapLive() const {
    return keyMap_ && keyMap_->live;
}

unsigned GlRenderer::keyShadowed(unsigned plain, bool skin) const {
    if (!keyMapLive()) {
        return plain;
    }
    const unsigned p = skin ? keyMap_->skin : keyMap_->box;
    glUseProgram(p);
    glUniformMatrix4fv(glGetUniformLocation(p, "uKeyMapFrom"), 1, GL_FALSE, glm::value_ptr(keyMap_->mapFrom));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, keyMap_->depth);
    glActiveTexture(GL_TEXTURE0);
    return p;
}

bool GlRenderer::keyMapHolds(const Bounds& b) const {
    if (!keyMapLive()) {
        return false;
    }
    // The map's xy of a point is that of its shadow on whatever it falls on, so a caster held
    // inside the map (clear of its edge, which stays clear) has its shadow all in it.
    for (int i = 0; i < 8; ++i) {
        const eng::Vec3 c{(i & 1) ? b.hi.x : b.lo.x, (i & 2) ? b.hi.y : b.lo.y, (i & 4) ? b.hi.z : b.lo.z};
        const eng::Vec4 q = keyMap_->mapFrom * eng::Vec4(c, 1.0f);
        if (q.x < 0.01f || q.x > 0.99f || q.y < 0.01f || q.y > 0.99f || q.z < 0.0f || q.z > 1.0f) {
            return false;
        }
    }
    return true;
}

bool GlRenderer::keyMapCasts(const eng::DrawProp& m) const {
    const eng::Vec3 half = 0.5f * glm::abs(m.size);
    return castsShadow(m) && keyMapHolds({m.center - half, m.center + half});
}

float GlRenderer::keyShare(eng::Vec3 normal, eng::Vec4 color) const {
    // Of a face's light (GlRenderer::light), the key's part, by brightness.
    const float diffuse = std::max(glm::dot(normal, keyLight()), 0.0f);
    const eng::Vec3 key = eng::Vec3(color) * (0.65f * diffuse * scene_.light);
    const eng::Vec3 lit = light(normal, color);
    const eng::Vec3 w{0.3f, 0.59f, 0.11f};
    return glm::dot(key, w) / std::max(glm::dot(lit, w), 1e-4f);
}

} // namespace desktop
