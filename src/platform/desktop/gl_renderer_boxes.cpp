#include "engine/draw_list.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/gl_shaders.hpp"
#include "platform/desktop/surface_shader.hpp"
#include "platform/desktop/view_cull.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <utility>
#include <vector>

// The street's boxes: placed, lit and fogged on the CPU, a corner at a time, and drawn in a few
// batches.
namespace desktop {

using namespace shaders;

namespace {

// One corner of a face with normal `n` into a batch: the pattern of a surface is laid out on the
// face's own two axes in metres, so a wall's brick and the ground's grit hold still in the world.
void corner(std::vector<float>& into, eng::Vec3 q, eng::Vec3 n, eng::Vec3 lit, float alpha, float fog) {
    const eng::Vec3 a = glm::abs(n);
    const eng::Vec2 f =
        a.y > 0.5f ? eng::Vec2{q.x, q.z} : (a.z > a.x ? eng::Vec2{q.x, q.y} : eng::Vec2{q.z, q.y});
    into.insert(into.end(), {q.x, q.y, q.z, lit.x, lit.y, lit.z, alpha, fog, f.x, f.y});
}

} // namespace

eng::Vec3 GlRenderer::light(eng::Vec3 normal, eng::Vec4 color) const {
    // A box's faces are flat: their light is the same all over a face.
    const eng::Vec3 l = glm::normalize(eng::Vec3{-0.35f, 0.8f, 0.6f});
    const float diffuse = std::max(glm::dot(normal, l), 0.0f);
    return eng::Vec3(color) * (scene_.ambient + 0.65f * diffuse * scene_.light) + glow_;
}

float GlRenderer::fogAt(eng::Vec3 at) const {
    return std::clamp((glm::length(at - eye_) - scene_.fogStart) / std::max(1.0f, scene_.fogRange), 0.0f,
                      scene_.fogMax);
}

std::pair<int, int> GlRenderer::fogPieces(eng::Vec3 center, float across, float along) const {
    // The fog is worked out at the corners and carried straight across a face, which is true to
    // the distance only while the face is small against how far it is: a large face near the
    // eye (the street's ground, a wall) is cut into pieces, each small enough that the distance
    // carried across it is out by under a twenty-fifth of the fog's range (a straight line's
    // distance from the eye sags from the straight mean by at most length squared over eight
    // times the nearest distance).
    // Plain surfaces (the lowest quality) take it out by up to a sixth: fewer pieces, and a haze a
    // little off on an even colour shows less than across brick.
    constexpr int kMostPieces = 32;
    const float nearest = std::max(0.5f, glm::length(center - eye_) - 0.5f * (across + along));
    const float sag = quality_.surfaces ? 8.0f / 25.0f : 8.0f / 6.0f;
    const float piece = std::max(0.5f, std::sqrt(sag * nearest * std::max(1.0f, scene_.fogRange)));
    const auto count = [&](float length) {
        return std::clamp(static_cast<int>(std::ceil(length / piece)), 1, kMostPieces);
    };
    return {count(across), count(along)};
}

void GlRenderer::drawBox(const eng::Mat4& /*viewProj*/, const eng::Mat4& m, eng::Vec4 color) {
    if (color.w <= 0.0f || !mayShow(viewProj_ * m, {eng::Vec3{-0.5f}, eng::Vec3{0.5f}})) {
        return;
    }
    const eng::Mat3 linear{m};
    const float det = glm::determinant(linear);
    // A box pressed flat (a shadow on the ground) has no inverse: its faces all face up.
    const bool flat = std::fabs(det) < 1e-9f;
    const eng::Mat3 normals = flat ? eng::Mat3{0.0f} : glm::transpose(glm::inverse(linear));
    // A mirroring placement turns the cube's faces inside out; taken the other way round, each
    // triangle still faces out, so the solid boxes can have their far sides culled.
    const bool mirrored = det < 0.0f;
    std::vector<float>& into = color.w >= 1.0f ? batch_ : clear_;
    // A see-through box is always plain: its alpha is its own.
    const float alpha = color.w >= 1.0f ? surfaceAlpha(surface_) : color.w;
    for (std::size_t face = 0; face < 6; ++face) {
        std::array<eng::Vec3, 4> p;
        for (std::size_t corner = 0; corner < 4; ++corner) {
            // The last three corners the other way round when mirrored.
            const std::size_t v = 6 * (face * 4 + (mirrored && corner != 0 ? 4 - corner : corner));
            p[corner] = eng::Vec3(m * eng::Vec4(cube_[v], cube_[v + 1], cube_[v + 2], 1.0f));
        }
        const std::size_t v = 6 * face * 4;
        const eng::Vec3 n =
            flat ? eng::kUp : glm::normalize(normals * eng::Vec3(cube_[v + 3], cube_[v + 4], cube_[v + 5]));
        const eng::Vec3 lit = light(n, color);
        // With the key light's map a solid face carries how much of its light a shadow takes.
        const float faceAlpha =
            color.w >= 1.0f && keyMapLive() ? surfaceAlpha(surface_, keyShare(n, color)) : alpha;
        const eng::Vec3 du = p[1] - p[0];
        const eng::Vec3 dv = p[3] - p[0];
        const std::pair<int, int> pieces =
            fogPieces(p[0] + 0.5f * (du + dv), glm::length(du), glm::length(dv));
        const int across = pieces.first;
        const int along = pieces.second;
        const auto at = [&](int i, int j) {
            return p[0] + du * (static_cast<float>(i) / static_cast<float>(across)) +
                   dv * (static_cast<float>(j) / static_cast<float>(along));
        };
        for (int j = 0; j < along; ++j) {
            for (int i = 0; i < across; ++i) {
                for (const eng::Vec3& q : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) {
                    corner(into, q, n, lit, faceAlpha, fogAt(q));
                }
            }
        }
    }
}

void GlRenderer::groundQuad(const std::array<eng::Vec3, 4>& corners, eng::Vec4 color) {
    if (color.w <= 0.0f) {
        return;
    }
    Bounds bounds{corners[0], corners[0]};
    for (const eng::Vec3& c : corners) {
        bounds.lo = glm::min(bounds.lo, c);
        bounds.hi = glm::max(bounds.hi, c);
    }
    if (!mayShow(viewProj_, bounds)) {
        return;
    }
    // Wound to face up, as a box's top face is, so it is kept where the solid boxes' far sides
    // are culled.
    const bool up = glm::cross(corners[1] - corners[0], corners[2] - corners[1]).y >= 0.0f;
    std::vector<float>& into = color.w >= 1.0f ? batch_ : clear_;
    const eng::Vec3 lit = light(eng::kUp, color);
    for (int i = 0; i < 4; ++i) {
        const eng::Vec3& p = corners[static_cast<std::size_t>(up ? i : 3 - i)];
        corner(into, p, eng::kUp, lit, color.w, fogAt(p));
    }
}

void GlRenderer::drawBatch(std::vector<float>& v, bool shadowed) {
    if (v.empty()) {
        return;
    }
    const unsigned program = shadowed ? keyShadowed(meshProgram_, false) : boxProgram();
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3fv(glGetUniformLocation(program, "uEye"), 1, glm::value_ptr(eye_));
    glUniform3fv(glGetUniformLocation(program, "uFogColor"), 1, glm::value_ptr(scene_.fog));
    glUniform1f(glGetUniformLocation(program, "uSurfaces"), quality_.surfaces ? 1.0f : 0.0f);
    glBindVertexArray(cubeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, cubeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    // Four corners a face and two triangles over them: a box's corners are worked out once a
    // face, not once a triangle. A flat piece on the ground is one face alone.
    const std::size_t faces = v.size() / (kBoxVertexFloats * kFaceCorners);
    if (faces > cubeIndexFaces_) {
        const std::size_t room = std::max<std::size_t>(faces, 2 * cubeIndexFaces_);
        std::vector<std::uint32_t> indices;
        indices.reserve(room * 6);
        for (std::uint32_t face = 0; face < room; ++face) {
            const std::uint32_t a = face * 4;
            indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cubeIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        cubeIndexFaces_ = room;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(faces * 6), GL_UNSIGNED_INT, nullptr);
    v.clear();
}

void GlRenderer::flushSolid() {
    // Without blending the software GL need not read back what lies under a solid box; a solid
    // box is closed, so its far faces are hidden behind its near ones and need not be drawn.
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(cullFace_);
    drawBatch(batch_, true);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
}

void GlRenderer::flushBoxes(bool opaqueFirst) {
    if (opaqueFirst) {
        // The solid boxes, then the see-through ones over them.
        flushSolid();
        drawBatch(clear_);
    } else {
        // Added light: blended, every one, and in any order alike.
        batch_.insert(batch_.end(), clear_.begin(), clear_.end());
        clear_.clear();
        drawBatch(batch_);
    }
}

void GlRenderer::box(const eng::Mat4& viewProj, eng::Vec3 center, eng::Vec3 size, eng::Vec4 color, float yaw,
                     float roll, eng::Vec3 pivot) {
    if (color.w <= 0.0f) {
        return;
    }
    eng::Mat4 m{1.0f};
    m = glm::translate(m, pivot);
    if (roll != 0.0f) {
        m = glm::rotate(m, roll, eng::Vec3{0, 0, 1});
    }
    if (yaw != 0.0f) {
        m = glm::rotate(m, yaw, eng::Vec3{0, 1, 0});
    }
    m = glm::translate(m, center - pivot);
    m = glm::scale(m, size);
    drawBox(viewProj, m, color);
}

} // namespace desktop
