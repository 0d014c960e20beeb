#include "platform/desktop/gl_renderer.hpp"

#include "engine/draw_list.hpp"
#include "engine/ui.hpp"
#include "platform/desktop/body_mesh.hpp"
#include "platform/desktop/icons.hpp"
#include "platform/desktop/text_cache.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>
#include <string_view>
#include <unistd.h>

namespace desktop {

namespace {

// Floats of one box vertex: position, normal, colour (with alpha), glow.
constexpr std::size_t kBoxVertexFloats = 13;

// Boxes of the street, props and effects: placed on the CPU and drawn in a few batches, each
// vertex with its own colour and glow.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aGlow;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vGlow;
void main() {
    vWorld = aPos;
    vNormal = aNormal;
    vColor = aColor;
    vGlow = aGlow;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vGlow;
uniform vec3 uEye;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog; // start, range, most
out vec4 frag;
void main() {
    vec3 l = normalize(vec3(-0.35, 0.8, 0.6));
    float diffuse = max(dot(normalize(vNormal), l), 0.0);
    vec3 c = vColor.rgb * (uAmbient + 0.65 * diffuse * uLight) + vGlow;
    float fog = clamp((length(vWorld - uEye) - uFog.x) / uFog.y, 0.0, uFog.z);
    frag = vec4(mix(c, uFogColor, fog), vColor.a);
})";

// People: skinned on the GPU, one bone a vertex; lit in linear light with a key, a sky-and-ground
// ambient and a rim that keeps the outline readable on any street, then put back to sRGB.
const char* kSkinVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aBone;
uniform mat4 uViewProj;
uniform mat4 uBones[17];
uniform mat4 uFlatten; // the key light's shadow onto the ground; identity for the body itself
out vec3 vNormal;
out vec3 vWorld;
out vec3 vColor;
void main() {
    mat4 b = uBones[int(aBone + 0.5)];
    vec4 w = uFlatten * (b * vec4(aPos, 1.0));
    vWorld = w.xyz;
    vNormal = mat3(b) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * w;
})";

const char* kSkinFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec3 vColor;
uniform vec3 uEye;
uniform float uFlash;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform float uShadow;
out vec4 frag;
void main() {
    if (uShadow > 0.0) {
        frag = vec4(0.0, 0.0, 0.0, uShadow);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    vec3 l = normalize(vec3(-0.35, 0.8, 0.6));
    float ndl = max(dot(n, l), 0.0);
    // A soft two-tone step: stylised, not flat.
    float key = smoothstep(0.0, 0.35, ndl) * 0.75 + ndl * 0.35;
    vec3 ambient = mix(vec3(0.10, 0.09, 0.08), vec3(0.22, 0.25, 0.32), n.y * 0.5 + 0.5) * (uAmbient / 0.55);
    vec3 c = vColor * (ambient + vec3(1.0, 0.95, 0.86) * uLight * key);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    c += vec3(0.55, 0.62, 0.8) * rim * 0.55;
    c = mix(c, vec3(1.0, 0.95, 0.85), uFlash * 0.45);
    c = c / (c + vec3(0.85)) * 1.6;
    float fog = clamp((length(vWorld - uEye) - uFog.x) / uFog.y, 0.0, uFog.z);
    vec3 outc = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
    frag = vec4(mix(outc, uFogColor, fog), 1.0);
})";

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

const char* kUiFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 frag;
void main() { frag = texture(uTex, vUv) * uColor; })";

unsigned compile(GLenum kind, const char* src, std::string& why) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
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

unsigned link(const char* vs, const char* fs, std::string& why) {
    const unsigned v = compile(GL_VERTEX_SHADER, vs, why);
    const unsigned f = v ? compile(GL_FRAGMENT_SHADER, fs, why) : 0;
    if (!v || !f) {
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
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
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<float> v;
    for (const auto& f : n) {
        const eng::Vec3 nn{f[0], f[1], f[2]};
        const eng::Vec3 a = std::fabs(nn.y) > 0.5f ? eng::Vec3{1, 0, 0} : eng::Vec3{0, 1, 0};
        const eng::Vec3 b = glm::cross(nn, a);
        const eng::Vec3 c = nn * 0.5f;
        const eng::Vec3 p[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f, c + a * 0.5f + b * 0.5f,
                                c - a * 0.5f + b * 0.5f};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            v.insert(v.end(), {p[i].x, p[i].y, p[i].z, nn.x, nn.y, nn.z});
        }
    }
    return v;
}

} // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (meshProgram_) {
        glDeleteProgram(meshProgram_);
        glDeleteProgram(uiProgram_);
        glDeleteBuffers(1, &cubeVbo_);
        glDeleteVertexArrays(1, &cubeVao_);
        glDeleteBuffers(1, &quadVbo_);
        glDeleteVertexArrays(1, &quadVao_);
        glDeleteTextures(1, &white_);
        glDeleteProgram(skinProgram_);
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
    meshProgram_ = link(kMeshVs, kMeshFs, why);
    uiProgram_ = meshProgram_ ? link(kUiVs, kUiFs, why) : 0;
    skinProgram_ = uiProgram_ ? link(kSkinVs, kSkinFs, why) : 0;
    if (!meshProgram_ || !uiProgram_ || !skinProgram_) {
        return false;
    }
    cube_ = cube();
    glGenVertexArrays(1, &cubeVao_);
    glGenBuffers(1, &cubeVbo_);
    glBindVertexArray(cubeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, cubeVbo_);
    const auto stride = static_cast<GLsizei>(kBoxVertexFloats * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, 24 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A pairing from the system's fonts: a bold sans for everything that is read at a glance, a
    // bold serif for titles.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    quality_ = automaticQuality(name ? name : "", std::getenv("KESTRUNE_QUALITY"));
    text_ = std::make_unique<TextCache>("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    titles_ = std::make_unique<TextCache>("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
    return true;
}

eng::Vec2 GlRenderer::toCanvas(eng::Vec2 pixel) const {
    return (pixel - offset_) / std::max(scale_, 1e-3f);
}

void GlRenderer::drawBox(const eng::Mat4& /*viewProj*/, const eng::Mat4& m, eng::Vec4 color) {
    if (color.w <= 0.0f) {
        return;
    }
    const eng::Mat3 normals = glm::transpose(glm::inverse(eng::Mat3(m)));
    for (std::size_t v = 0; v + 5 < cube_.size(); v += 6) {
        const eng::Vec3 p = eng::Vec3(m * eng::Vec4(cube_[v], cube_[v + 1], cube_[v + 2], 1.0f));
        const eng::Vec3 n = glm::normalize(normals * eng::Vec3(cube_[v + 3], cube_[v + 4], cube_[v + 5]));
        batch_.insert(batch_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, color.x, color.y, color.z, color.w,
                                     glow_.x, glow_.y, glow_.z});
    }
}

void GlRenderer::flushBoxes() {
    if (batch_.empty()) {
        return;
    }
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj_));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uEye"), 1, glm::value_ptr(eye_));
    sceneUniforms(meshProgram_, scene_);
    glBindVertexArray(cubeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, cubeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(float)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size() / kBoxVertexFloats));
    batch_.clear();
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

GlRenderer::Mesh& GlRenderer::bodyMesh(const eng::DrawUnit& u) {
    auto it = bodies_.find(u.lookKey);
    if (it != bodies_.end()) {
        return it->second;
    }
    const BodyMesh body = buildBodyMesh(u.look);
    const std::vector<BodyVertex>& v = body.vertices;
    Mesh m;
    m.count = static_cast<int>(body.indices.size());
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
    return bodies_.emplace(u.lookKey, m).first->second;
}

void GlRenderer::sceneUniforms(unsigned program, const eng::DrawScene& sc) {
    glUniform3fv(glGetUniformLocation(program, "uLight"), 1, glm::value_ptr(sc.light));
    glUniform3fv(glGetUniformLocation(program, "uAmbient"), 1, glm::value_ptr(sc.ambient));
    glUniform3fv(glGetUniformLocation(program, "uFogColor"), 1, glm::value_ptr(sc.fog));
    glUniform3f(glGetUniformLocation(program, "uFog"), sc.fogStart, std::max(1.0f, sc.fogRange), sc.fogMax);
}

eng::Mat4 GlRenderer::groundShadow() {
    // Projects along the key light onto the ground plane (y = 0).
    const eng::Vec3 l = glm::normalize(eng::Vec3{-0.35f, 0.8f, 0.6f});
    eng::Mat4 m{1.0f};
    m[1] = eng::Vec4{-l.x / l.y, 0.0f, -l.z / l.y, 0.0f};
    m[3] = eng::Vec4{0.0f, 0.03f, 0.0f, 1.0f};
    return m;
}

void GlRenderer::drawBodies(const eng::DrawList& list) {
    glUseProgram(skinProgram_);
    sceneUniforms(skinProgram_, list.scene);
    glUniformMatrix4fv(glGetUniformLocation(skinProgram_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj_));
    glUniform3fv(glGetUniformLocation(skinProgram_, "uEye"), 1, glm::value_ptr(list.camera.eye));
    const GLint bones = glGetUniformLocation(skinProgram_, "uBones");
    const GLint flash = glGetUniformLocation(skinProgram_, "uFlash");
    const GLint flatten = glGetUniformLocation(skinProgram_, "uFlatten");
    const GLint shadow = glGetUniformLocation(skinProgram_, "uShadow");
    // Bodies are closed: their far sides need no shading.
    glEnable(GL_CULL_FACE);
    glCullFace(cullFace_);
    if (quality_.shadows) {
        // Each body's shadow pressed flat on the ground along the key light. Written to depth just
        // above the ground, so where shadows overlap the ground darkens once.
        const eng::Mat4 flat = groundShadow();
        glUniformMatrix4fv(flatten, 1, GL_FALSE, glm::value_ptr(flat));
        glUniform1f(shadow, 0.38f);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -2.0f);
        for (const eng::DrawUnit& u : list.units) {
            Mesh& m = bodyMesh(u);
            glBindVertexArray(m.vao);
            glUniformMatrix4fv(bones, static_cast<GLsizei>(eng::kBoneCount), GL_FALSE,
                               glm::value_ptr(u.bones[0]));
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }
    const eng::Mat4 identity{1.0f};
    glUniformMatrix4fv(flatten, 1, GL_FALSE, glm::value_ptr(identity));
    glUniform1f(shadow, 0.0f);
    for (const eng::DrawUnit& u : list.units) {
        Mesh& m = bodyMesh(u);
        glBindVertexArray(m.vao);
        glUniformMatrix4fv(bones, static_cast<GLsizei>(eng::kBoneCount), GL_FALSE,
                           glm::value_ptr(u.bones[0]));
        glUniform1f(flash, u.hitFlash);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderer::drawUnitExtras(const eng::DrawUnit& u) {
    const eng::Vec3 hips = eng::Vec3(u.bones[eng::boneIndex(eng::Bone::Hips)][3]);
    const float lying = std::clamp(1.0f - (hips.y - u.feet.y) / 0.6f, 0.0f, 1.0f);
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

void GlRenderer::glow(eng::Vec3 light) {
    glow_ = light;
}

void GlRenderer::crate(const eng::DrawProp& m) {
    // Boards, and darker battens along every edge.
    box(viewProj_, m.center, m.size * 0.96f, m.color);
    const eng::Vec4 batten{m.color.x * 0.6f, m.color.y * 0.55f, m.color.z * 0.5f, m.color.w};
    const eng::Vec3 h = m.size * 0.5f;
    const float t = 0.12f;
    for (float a : {-1.0f, 1.0f}) {
        for (float b : {-1.0f, 1.0f}) {
            box(viewProj_, m.center + eng::Vec3{a * h.x, b * h.y, 0}, {t, t, m.size.z}, batten);
            box(viewProj_, m.center + eng::Vec3{a * h.x, 0, b * h.z}, {t, m.size.y, t}, batten);
            box(viewProj_, m.center + eng::Vec3{0, a * h.y, b * h.z}, {m.size.x, t, t}, batten);
        }
    }
    // A diagonal brace across the face the camera sees.
    box(viewProj_, m.center + eng::Vec3{0, 0, h.z}, {m.size.x * 1.25f, t * 0.8f, 0.03f}, batten, 0.0f, 0.78f,
        m.center + eng::Vec3{0, 0, h.z});
}

void GlRenderer::pieces(const eng::DrawProp& m) {
    // A broken crate: its boards scattered, each its own way, the same every frame.
    const eng::Vec4 c = m.color;
    for (int i = 0; i < 7; ++i) {
        const float fi = static_cast<float>(i);
        const float a = fi * 2.39996f + m.center.x;
        const float r = 0.25f + 0.08f * fi;
        const eng::Vec3 at =
            m.center + eng::Vec3{std::cos(a) * r,
                                 0.04f + 0.02f * static_cast<float>(i % 3) - m.center.y + 0.02f,
                                 std::sin(a) * r};
        box(viewProj_, at, {0.75f - 0.05f * fi, 0.05f, 0.14f}, c * (0.8f + 0.04f * fi), a, 0.0f, at);
    }
}

void GlRenderer::drawEffects(const eng::DrawList& list) {
    for (const eng::DrawEffect& fx : list.effects) {
        const eng::Vec3 p = fx.at;
        const float age = fx.age;
        switch (fx.kind) {
        case eng::EffectKind::Spark:
        case eng::EffectKind::Guard: {
            // Shards thrown out from the blow, fading as they go.
            const eng::Vec4 c = fx.kind == eng::EffectKind::Spark ? eng::Vec4{1.0f, 0.85f, 0.35f, 1.0f}
                                                                  : eng::Vec4{0.45f, 0.8f, 1.0f, 1.0f};
            const float k = std::clamp(age / 0.3f, 0.0f, 1.0f);
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * 0.785f + 0.3f;
                const eng::Vec3 d{std::cos(a), std::sin(a), 0.3f * std::sin(a * 3.0f)};
                box(viewProj_, p + d * (0.1f + 0.5f * k), {0.22f * (1.0f - k) + 0.04f, 0.04f, 0.04f},
                    {c.x, c.y, c.z, 1.0f - k}, 0.0f, a, p + d * (0.1f + 0.5f * k));
            }
            break;
        }
        case eng::EffectKind::Dust: {
            const float k = std::clamp(age / 0.4f, 0.0f, 1.0f);
            for (int i = 0; i < 6; ++i) {
                const float a = static_cast<float>(i) * 1.047f;
                const eng::Vec3 d{std::cos(a), 0.2f + 0.3f * k, std::sin(a) * 0.5f};
                box(viewProj_, p + d * (0.2f + 0.6f * k), eng::Vec3{0.22f + 0.3f * k},
                    {0.7f, 0.65f, 0.55f, 0.4f * (1.0f - k)});
            }
            break;
        }
        case eng::EffectKind::Ring: {
            // A ring that opens round the heavy blow.
            const float k = std::clamp(age / 0.35f, 0.0f, 1.0f);
            if (k >= 1.0f) {
                break;
            }
            const float r = 0.3f + 1.4f * k;
            for (int i = 0; i < 16; ++i) {
                const float a = static_cast<float>(i) * 0.3927f;
                const eng::Vec3 at =
                    p + eng::Vec3{std::cos(a) * r * 0.4f, std::sin(a) * r, std::cos(a) * r * 0.3f};
                box(viewProj_, at, {0.08f, 0.35f * r * 0.4f, 0.08f}, {1.0f, 0.95f, 0.8f, 0.9f * (1.0f - k)},
                    0.0f, a, at);
            }
            break;
        }
        case eng::EffectKind::Glint: {
            if (age < 0.3f) {
                const float k = std::sin(age / 0.3f * 3.14159f);
                box(viewProj_, p, {0.35f * k, 0.04f, 0.04f}, {1.0f, 1.0f, 0.85f, k});
                box(viewProj_, p, {0.04f, 0.35f * k, 0.04f}, {1.0f, 1.0f, 0.85f, k});
            }
            break;
        }
        case eng::EffectKind::ReviveGlow: {
            const float k = std::clamp(age / 1.2f, 0.0f, 1.0f);
            for (int i = 0; i < 10; ++i) {
                const float a = static_cast<float>(i) * 0.628f + age * 3.0f;
                const eng::Vec3 at =
                    p + eng::Vec3{std::cos(a) * 0.5f,
                                  0.2f + 2.0f * std::fmod(k + 0.1f * static_cast<float>(i), 1.0f),
                                  std::sin(a) * 0.5f};
                box(viewProj_, at, eng::Vec3{0.09f}, {1.0f, 0.85f, 0.35f, 0.8f * (1.0f - k)});
            }
            break;
        }
        }
    }
}

void GlRenderer::drawRain(const eng::DrawList& list) {
    if (list.scene.rain <= 0.0f) {
        return;
    }
    // Streaks falling through a box round the camera's view of the street.
    const int n = static_cast<int>(160.0f * list.scene.rain);
    const float t = static_cast<float>(list.realSeconds);
    const eng::Vec3 eye = list.camera.eye;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float x = eye.x + std::fmod(fi * 7.31f, 24.0f) - 12.0f;
        const float z = std::fmod(fi * 3.17f, 12.0f) - 6.0f;
        const float y = 9.0f - std::fmod(t * 14.0f + fi * 1.93f, 10.0f);
        box(viewProj_, {x, y, z}, {0.015f, 0.45f, 0.015f}, {0.7f, 0.75f, 0.9f, 0.35f});
    }
}

void GlRenderer::drawSky(const eng::DrawList& list) {
    if (!list.scene.sky) {
        return;
    }
    glUseProgram(uiProgram_);
    glUniform2f(glGetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(width_),
                static_cast<float>(height_));
    glBindVertexArray(quadVao_);
    const eng::Vec2 saveOffset = offset_;
    const float saveScale = scale_;
    offset_ = {0.0f, 0.0f};
    scale_ = 1.0f;
    const int bands = 24;
    for (int i = 0; i < bands; ++i) {
        const float a = static_cast<float>(i) / bands;
        const float b = static_cast<float>(i + 1) / bands;
        const eng::Vec3 c = glm::mix(list.scene.skyTop, list.scene.skyBottom, std::pow(0.5f * (a + b), 1.4f));
        quad({0.0f, a * static_cast<float>(height_)},
             {static_cast<float>(width_), b * static_cast<float>(height_) + 1.0f}, {c.x, c.y, c.z, 1.0f});
    }
    offset_ = saveOffset;
    scale_ = saveScale;
}

void GlRenderer::drawWorld(const eng::DrawList& list, float aspect) {
    const eng::Vec3 eye = list.camera.eye;
    const eng::Vec3 fwd = list.camera.rotation * eng::kForward;
    // The game's world has screen right along world -X when looking along -Z (its left-handed
    // convention); GL's right-handed view puts +X there, so the picture is mirrored in x.
    const eng::Mat4 view =
        glm::scale(eng::Mat4{1.0f}, eng::Vec3{-1.0f, 1.0f, 1.0f}) * glm::lookAt(eye, eye + fwd, eng::kUp);
    const eng::Mat4 proj = glm::perspective(glm::radians(list.camera.fovDegrees), aspect, 0.1f, 200.0f);
    viewProj_ = proj * view;
    eye_ = eye;
    scene_ = list.scene;
    batch_.clear();
    glow({0.0f, 0.0f, 0.0f});
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    for (const eng::DrawProp& m : list.props) {
        if (m.kind == eng::PropKind::Crate) {
            crate(m);
        } else if (m.kind == eng::PropKind::Pieces) {
            pieces(m);
        } else if (m.kind == eng::PropKind::Glow) {
            continue; // light pools go on after the solid world
        } else if (m.kind != eng::PropKind::Weapon) {
            glow(m.glow);
            box(viewProj_, m.center, m.size, m.color);
            glow({0.0f, 0.0f, 0.0f});
        } else if (m.heldBy >= 0 && static_cast<std::size_t>(m.heldBy) < list.units.size()) {
            // In a hand it rides the hand bone, the grip in the fist and the head forward of it.
            const eng::DrawUnit& u = list.units[static_cast<std::size_t>(m.heldBy)];
            eng::Mat4 hand = u.bones[eng::boneIndex(eng::Bone::HandR)];
            hand = glm::translate(hand, eng::Vec3{0.0f, -0.05f, 0.0f});
            hand = glm::rotate(hand, -1.35f, eng::Vec3{0, 0, 1});
            hand = glm::translate(hand, eng::Vec3{0.0f, m.size.y * 0.38f, 0.0f});
            drawBox(viewProj_, glm::scale(hand, m.size), m.color);
        } else {
            box(viewProj_, m.center + eng::Vec3{0, 0.06f, 0}, {m.size.y, m.size.x, m.size.z}, m.color);
        }
    }
    flushBoxes();
    if (quality_.shadows) {
        // Crates and the street's props cast the key light's shadow too.
        const eng::Mat4 flat = groundShadow();
        for (const eng::DrawProp& m : list.props) {
            if ((m.kind == eng::PropKind::Crate || m.kind == eng::PropKind::Box ||
                 m.kind == eng::PropKind::Lamp) &&
                m.center.y - m.size.y * 0.5f > -0.1f && m.size.y < 7.0f && m.size.x < 8.0f) {
                drawBox(viewProj_, flat * glm::scale(glm::translate(eng::Mat4{1.0f}, m.center), m.size),
                        {0, 0, 0, 0.38f});
            }
        }
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -2.0f);
        flushBoxes();
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    for (const eng::DrawUnit& u : list.units) {
        drawUnitExtras(u);
    }
    flushBoxes();
    drawBodies(list);
    // Pools of lamp light, added over the ground.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    for (const eng::DrawProp& m : list.props) {
        if (m.kind == eng::PropKind::Glow) {
            box(viewProj_, m.center, m.size, m.color);
        }
    }
    drawEffects(list);
    drawRain(list);
    flushBoxes();
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::quad(eng::Vec2 min, eng::Vec2 max, eng::Vec4 color, unsigned texture, eng::Vec2 uv0,
                      eng::Vec2 uv1) {
    if (color.w <= 0.0f) {
        return;
    }
    const eng::Vec2 a = offset_ + min * scale_;
    const eng::Vec2 b = offset_ + max * scale_;
    const float v[24] = {a.x, a.y, uv0.x, uv0.y, b.x, a.y, uv1.x, uv0.y, b.x, b.y, uv1.x, uv1.y,
                         a.x, a.y, uv0.x, uv0.y, b.x, b.y, uv1.x, uv1.y, a.x, b.y, uv0.x, uv1.y};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    glUniform4fv(glGetUniformLocation(uiProgram_, "uColor"), 1, glm::value_ptr(color));
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlRenderer::outline(eng::Vec2 a, eng::Vec2 b, float width, eng::Vec4 color) {
    quad(a, {b.x, a.y + width}, color);
    quad({a.x, b.y - width}, b, color);
    quad(a, {a.x + width, b.y}, color);
    quad({b.x - width, a.y}, b, color);
}

void GlRenderer::text(const std::string& s, eng::Vec2 min, eng::Vec2 max, float size, eng::Vec4 color,
                      int align) {
    if (!text_ || s.empty() || color.w <= 0.0f) {
        return;
    }
    const int px = static_cast<int>(std::lround(size * scale_));
    TextCache* cache = size >= 48.0f && titles_ ? titles_.get() : text_.get();
    const TextCache::Entry* e = cache->get(s, px);
    if (!e) {
        return;
    }
    const eng::Vec2 dim =
        eng::Vec2{static_cast<float>(e->width), static_cast<float>(e->height)} / std::max(scale_, 1e-3f);
    const float cy = 0.5f * (min.y + max.y);
    float x = 0.5f * (min.x + max.x) - dim.x * 0.5f;
    if (align == 0) {
        x = min.x;
    } else if (align == 2) {
        x = max.x - dim.x;
    }
    quad({x, cy - dim.y * 0.5f}, {x + dim.x, cy + dim.y * 0.5f}, color, e->texture);
}

void GlRenderer::fillStyled(const eng::UiItem& item) {
    const eng::Vec2 a = item.rect.min;
    const eng::Vec2 b = item.rect.max;
    const eng::Vec4 c = item.color;
    if (item.style == eng::UiStyle::Flat || c.w < 0.5f) {
        quad(a, b, c);
        return;
    }
    const bool panel = item.style == eng::UiStyle::Panel;
    // A drop shadow under it, a lit top edge and a darker foot: it stands off the screen.
    const float drop = panel ? 10.0f : 4.0f;
    quad(a + eng::Vec2{drop * 0.5f, drop}, b + eng::Vec2{drop * 0.5f, drop}, {0.0f, 0.0f, 0.0f, 0.35f * c.w});
    quad(a, b, c);
    const float h = b.y - a.y;
    quad(a, {b.x, a.y + std::min(h * 0.45f, 30.0f)}, {1.0f, 1.0f, 1.0f, 0.12f * c.w});
    quad({a.x, b.y - std::min(h * 0.12f, 6.0f)}, b, {0.0f, 0.0f, 0.0f, 0.25f * c.w});
    if (panel) {
        outline(a, b, 3.0f, {1.0f, 1.0f, 1.0f, 0.18f * c.w});
    }
}

void GlRenderer::icon(const eng::UiItem& item) {
    auto it = icons_.find(item.icon);
    if (it == icons_.end()) {
        const int size = 64;
        const std::vector<unsigned char> px = iconPixels(item.icon, size);
        unsigned tex = 0;
        if (!px.empty()) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        it = icons_.emplace(item.icon, tex).first;
    }
    if (!it->second) {
        return;
    }
    // At the left of a wide button or label, as tall as its text.
    const float s = std::min(item.rect.max.y - item.rect.min.y, item.size * 1.3f);
    const float y = 0.5f * (item.rect.min.y + item.rect.max.y) - s * 0.5f;
    const float x = item.rect.min.x + std::max(6.0f, s * 0.25f);
    const eng::Vec4 tint = item.icon == "coins"
                               ? eng::Vec4{1.0f, 0.85f, 0.3f, item.color.w}
                               : eng::Vec4{item.color.x, item.color.y, item.color.z, item.color.w};
    quad({x, y}, {x + s, y + s}, tint, it->second);
}

void GlRenderer::drawUi(const eng::DrawList& list) {
    glUseProgram(uiProgram_);
    glUniform2f(glGetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(width_),
                static_cast<float>(height_));
    glUniform1i(glGetUniformLocation(uiProgram_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (list.scene.flash > 0.0f) {
        quad({-offset_.x / scale_, -offset_.y / scale_},
             {eng::kCanvasWidth + offset_.x / scale_, eng::kCanvasHeight + offset_.y / scale_},
             {1.0f, 0.97f, 0.9f, list.scene.flash});
    }
    for (const eng::UiItem& item : list.ui) {
        switch (item.shape) {
        case eng::UiShape::Fill:
            fillStyled(item);
            break;
        case eng::UiShape::Frame:
            outline(item.rect.min, item.rect.max, item.border, item.color);
            break;
        case eng::UiShape::Text:
            if (!item.icon.empty()) {
                icon(item);
            }
            text(item.text, item.rect.min, item.rect.max, item.size, item.color,
                 item.align == eng::TextAlign::Left    ? 0
                 : item.align == eng::TextAlign::Right ? 2
                                                       : 1);
            break;
        }
    }
    if (text_) {
        text_->endFrame();
    }
    if (titles_) {
        titles_->endFrame();
    }
}

void GlRenderer::render(const eng::DrawList& list, int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scale_ = std::min(static_cast<float>(width_) / eng::kCanvasWidth,
                      static_cast<float>(height_) / eng::kCanvasHeight);
    offset_ = {(static_cast<float>(width_) - eng::kCanvasWidth * scale_) * 0.5f,
               (static_cast<float>(height_) - eng::kCanvasHeight * scale_) * 0.5f};
    // The street goes into a target of its own when the quality asks for fewer pixels or for
    // multisampling; the canvas is always drawn sharp at the window's own size.
    const int samples = quality_.msaa > 1 ? quality_.msaa : 0;
    const float rs = samples ? 1.0f : std::clamp(quality_.scale, 0.25f, 1.0f);
    const bool own = samples > 0 || rs < 0.999f;
    const int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * rs)));
    const int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * rs)));
    if (own && !target(tw, th, samples)) {
        quality_ = {1.0f, 0, quality_.shadows};
    }
    const bool offscreen = own && fbo_ != 0;
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? fbo_ : 0);
    glViewport(0, 0, offscreen ? tw : width_, offscreen ? th : height_);
    glClearColor(list.background.x, list.background.y, list.background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawSky(list);
    drawWorld(list, static_cast<float>(width_) / static_cast<float>(height_));
    if (offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, tw, th, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          samples ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
    }
    drawUi(list);
}

bool GlRenderer::target(int w, int h, int samples) {
    if (fbo_ && targetW_ == w && targetH_ == h && targetSamples_ == samples) {
        return true;
    }
    dropTarget();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &fboColor_);
    glGenRenderbuffers(1, &fboDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, fboColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        dropTarget();
        return false;
    }
    targetW_ = w;
    targetH_ = h;
    targetSamples_ = samples;
    return true;
}

void GlRenderer::dropTarget() {
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &fboColor_);
        glDeleteRenderbuffers(1, &fboDepth_);
    }
    fbo_ = fboColor_ = fboDepth_ = 0;
    targetW_ = targetH_ = targetSamples_ = -1;
}

GlRenderer::Quality GlRenderer::automaticQuality(std::string_view renderer, const char* asked) {
    const std::string_view a = asked ? asked : "";
    if (a == "low") {
        return {0.6f, 0, false};
    }
    if (a == "medium") {
        return {0.8f, 0, true};
    }
    if (a == "high") {
        return {1.0f, 4, true};
    }
    // A software renderer keeps its frame rate with fewer street pixels; a GPU gets 4x MSAA.
    const bool software = renderer.find("llvmpipe") != std::string_view::npos ||
                          renderer.find("softpipe") != std::string_view::npos ||
                          renderer.find("Software") != std::string_view::npos;
    return software ? Quality{0.75f, 0, true} : Quality{1.0f, 4, true};
}

bool GlRenderer::writePng(const std::filesystem::path& file, int width, int height) const {
    std::vector<unsigned char> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<unsigned char> flipped(px.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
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
    const int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Sink*>(context);
            const char* p = static_cast<const char*>(data);
            for (int done = 0; out->ok && done < size;) {
                const ssize_t n = ::write(out->fd, p + done, static_cast<std::size_t>(size - done));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                out->ok = n > 0;
                done += n > 0 ? static_cast<int>(n) : 0;
            }
        },
        &sink, width, height, 4, flipped.data(), static_cast<int>(row));
    const bool closed = ::close(fd) == 0;
    return encoded != 0 && sink.ok && closed;
}

} // namespace desktop
