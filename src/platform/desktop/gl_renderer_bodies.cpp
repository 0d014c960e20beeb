#include "engine/draw_list.hpp"
#include "platform/desktop/body_mesh.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/view_cull.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <optional>

// The people: their skinned meshes, their shadows and what is drawn under and over them.
namespace desktop {

GlRenderer::Mesh& GlRenderer::bodyMesh(const eng::DrawUnit& u, BodyDetail detail) {
    // A shadow has no face: one for every expression.
    const eng::FaceState face = detail == BodyDetail::Shadow ? eng::FaceState::Calm : u.face;
    const int key = (u.lookKey * eng::kFaceStates + static_cast<int>(face)) * 4 + static_cast<int>(detail);
    auto it = bodies_.find(key);
    if (it != bodies_.end()) {
        return it->second;
    }
    const BodyMesh body = buildBodyMesh(u.look, detail, face);
    const std::vector<BodyVertex>& v = body.vertices;
    Mesh m;
    m.count = static_cast<int>(body.indices.size());
    m.parts = partSpheres(body);
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(BodyVertex)), v.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(body.indices.size() * sizeof(std::uint32_t)), body.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(BodyVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BodyVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BodyVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BodyVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BodyVertex, bone)));
    return bodies_.emplace(key, m).first->second;
}

eng::Mat4 GlRenderer::groundShadow() {
    // Projects along the key light onto the ground plane (y = 0).
    const eng::Vec3 l = glm::normalize(eng::Vec3{-0.35f, 0.8f, 0.6f});
    eng::Mat4 m{1.0f};
    m[1] = eng::Vec4{-l.x / l.y, 0.0f, -l.z / l.y, 0.0f};
    m[3] = eng::Vec4{0.0f, 0.03f, 0.0f, 1.0f};
    return m;
}

BodyDetail GlRenderer::detailOnScreen(const eng::DrawUnit& u) const {
    // A body drawn taller than this many pixels shows the finer cut's facets on its outline.
    constexpr float kStreetCutPixels = 300.0f;
    const eng::Vec4 feet = viewProj_ * eng::Vec4(u.feet, 1.0f);
    const eng::Vec4 crown = viewProj_ * eng::Vec4(u.feet + eng::Vec3{0.0f, u.look.height, 0.0f}, 1.0f);
    if (feet.w <= 1e-3f || crown.w <= 1e-3f) {
        return BodyDetail::Full;
    }
    const float tall = std::fabs(feet.y / feet.w - crown.y / crown.w) * 0.5f * static_cast<float>(height_);
    if (u.onShow || tall > kStreetCutPixels) {
        return BodyDetail::Full;
    }
    return quality_.finePeople ? BodyDetail::Street : BodyDetail::Crowd;
}

void GlRenderer::drawBodies(const eng::DrawList& list) {
    std::string why;
    if (list.units.empty() || !prepareBodies(why)) {
        return;
    }
    // Bodies are closed: their far sides need no shading.
    glEnable(GL_CULL_FACE);
    glCullFace(cullFace_);
    if (quality_.shadows) {
        // Each body's shadow pressed flat on the ground along the key light. Written to depth just
        // above the ground, so where shadows overlap the ground darkens once. A closed body's
        // sides facing the light cover its whole shadow, and so do those facing away: one of
        // the two is culled, and a coarse body without a face casts the same shadow.
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(viewProj_));
        const eng::Mat4 flat = groundShadow();
        glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "uFlatten"), 1, GL_FALSE,
                           glm::value_ptr(flat));
        glUniform1f(glGetUniformLocation(shadowProgram_, "uShadow"), 0.38f);
        const GLint bones = glGetUniformLocation(shadowProgram_, "uBones");
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -2.0f);
        for (const eng::DrawUnit& u : list.units) {
            Mesh& m = bodyMesh(u, BodyDetail::Shadow);
            const std::optional<Bounds> posed = posedBounds(m.parts, u.bones);
            if (!bodyMayShow(viewProj_ * flat, m.parts, u.bones) || (posed && keyMapHolds(*posed))) {
                continue;
            }
            glBindVertexArray(m.vao);
            glUniformMatrix4fv(bones, static_cast<GLsizei>(eng::kBoneCount), GL_FALSE,
                               glm::value_ptr(u.bones[0]));
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        pass("people's shadows");
    }
    const unsigned skin = quality_.finePeople ? keyShadowed(skinProgram_, true) : peopleProgram();
    glUseProgram(skin);
    sceneUniforms(skin, list.scene);
    glUniformMatrix4fv(glGetUniformLocation(skin, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3fv(glGetUniformLocation(skin, "uEye"), 1, glm::value_ptr(list.camera.eye));
    const eng::Mat4 identity{1.0f};
    glUniformMatrix4fv(glGetUniformLocation(skin, "uFlatten"), 1, GL_FALSE, glm::value_ptr(identity));
    const GLint bones = glGetUniformLocation(skin, "uBones");
    const GLint flash = glGetUniformLocation(skin, "uFlash");
    for (const eng::DrawUnit& u : list.units) {
        Mesh& m = bodyMesh(u, detailOnScreen(u));
        if (!bodyMayShow(viewProj_, m.parts, u.bones)) {
            continue;
        }
        ++unitsDrawn_;
        glBindVertexArray(m.vao);
        glUniformMatrix4fv(bones, static_cast<GLsizei>(eng::kBoneCount), GL_FALSE,
                           glm::value_ptr(u.bones[0]));
        glUniform1f(flash, u.hitFlash);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderer::drawMark(const eng::DrawUnit& u) {
    if (u.mark == eng::UnitMark::None) {
        return;
    }
    // A ring on the ground under the feet (under them as they jump too): the fighter's bright
    // and broken by a notch the way it faces, an enemy's faint, and one in reach bright and
    // breathing so it reads from the corner of an eye.
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(time_) * 7.0f);
    float r = 0.5f * u.look.bulk;
    float width = 0.05f;
    eng::Vec4 c{0.85f, 0.25f, 0.2f, 0.45f};
    if (u.mark == eng::UnitMark::Fighter) {
        r = 0.58f;
        width = 0.08f;
        c = {0.35f, 0.9f, 1.0f, 0.95f};
    } else if (u.mark == eng::UnitMark::InReach) {
        r += 0.06f * pulse;
        width = 0.09f;
        c = {1.0f, 0.55f + 0.2f * pulse, 0.15f, 1.0f};
    }
    // A ribbon of flat pieces round the feet, each one face on the ground. The ring was once
    // drawn as thin boxes whose top and bottom both showed through: as strong as those two
    // layers together.
    const eng::Vec4 ribbon{c.x, c.y, c.z, 1.0f - (1.0f - c.w) * (1.0f - c.w)};
    constexpr int kSegments = 24;
    const float step = 6.2831853f / static_cast<float>(kSegments);
    const auto at = [&](float a, float radius) {
        return eng::Vec3{u.feet.x + std::cos(a) * radius, 0.02f, u.feet.z + std::sin(a) * radius * 0.8f};
    };
    // A little wider than the boxes were, for the edge of theirs that faced the camera.
    const float inner = r - width * 0.5f - 0.01f;
    const float outer = r + width * 0.5f + 0.01f;
    for (int i = 0; i < kSegments; ++i) {
        const float a = static_cast<float>(i) * step;
        // The fighter's ring leaves a gap where it faces.
        if (u.mark == eng::UnitMark::Fighter && std::fabs(std::cos(a) - u.facing) < 0.08f) {
            continue;
        }
        const float a0 = a - step * 0.5f;
        const float a1 = a + step * 0.5f;
        groundQuad({at(a0, inner), at(a0, outer), at(a1, outer), at(a1, inner)}, ribbon);
    }
    if (u.mark == eng::UnitMark::Fighter) {
        // A pointer ahead of the ring, the way the blows go.
        const eng::Vec3 tip{u.feet.x + u.facing * (r + 0.22f), 0.02f, u.feet.z};
        box(viewProj_, tip, {0.2f, 0.01f, 0.07f}, c);
        box(viewProj_, tip - eng::Vec3{u.facing * 0.08f, 0.0f, 0.0f}, {0.08f, 0.01f, 0.2f}, c);
    }
}

void GlRenderer::drawUnitExtras(const eng::DrawUnit& u) {
    const eng::Vec3 hips = eng::Vec3(u.bones[eng::boneIndex(eng::Bone::Hips)][3]);
    const float lying = std::clamp(1.0f - (hips.y - u.feet.y) / 0.6f, 0.0f, 1.0f);
    drawMark(u);
    // Without the key light's shadows, a soft patch under the body, longer as it lies.
    const float w = 0.45f * u.look.bulk;
    if (!quality_.shadows) {
        box(viewProj_, {0.5f * (hips.x + u.feet.x), 0.012f, u.feet.z},
            {w * (1.2f + 2.4f * lying), 0.01f, w * 1.1f}, {0, 0, 0, 0.35f});
    }
    // A hurt enemy shows what it has left, above its head.
    if (u.health >= 0.0f && lying < 0.5f) {
        const float frac = u.health;
        const eng::Vec3 top = u.feet + eng::Vec3{0.0f, u.look.height + 0.35f, 0.0f};
        box(viewProj_, top, {0.8f, 0.08f, 0.02f}, {0.1f, 0.1f, 0.1f, 0.9f});
        box(viewProj_, top + eng::Vec3{-(1.0f - frac) * 0.38f, 0.0f, 0.02f}, {0.76f * frac, 0.06f, 0.02f},
            {0.9f, 0.15f, 0.1f, 1.0f});
    }
}

} // namespace desktop
