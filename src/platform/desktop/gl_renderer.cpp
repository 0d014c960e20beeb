#include "platform/desktop/gl_renderer.hpp"

#include "engine/draw_list.hpp"
#include "engine/ui.hpp"
#include "platform/desktop/text_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

namespace desktop {

namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = normalize(mat3(uModel) * aNormal);
    gl_Position = uMvp * vec4(aPos, 1.0);
})";

const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEye;
out vec4 frag;
void main() {
    vec3 l = normalize(vec3(-0.35, 0.8, 0.6));
    float diffuse = max(dot(normalize(vNormal), l), 0.0);
    vec3 c = uColor.rgb * (0.55 + 0.65 * diffuse);
    float fog = clamp((length(vWorld - uEye) - 14.0) / 40.0, 0.0, 0.6);
    frag = vec4(mix(c, vec3(0.10, 0.11, 0.16), fog), uColor.a);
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

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// How far into an action's swing a clip is: 0 at rest, 1 at full reach.
float reach(double t, float duration) {
    const float x = clamp01(static_cast<float>(t) / std::max(0.05f, duration));
    return std::sin(3.14159f * std::min(1.0f, x * 1.4f));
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
    }
}

bool GlRenderer::init(std::string& why) {
    meshProgram_ = link(kMeshVs, kMeshFs, why);
    uiProgram_ = meshProgram_ ? link(kUiVs, kUiFs, why) : 0;
    if (!meshProgram_ || !uiProgram_) {
        return false;
    }
    const std::vector<float> c = cube();
    glGenVertexArrays(1, &cubeVao_);
    glGenBuffers(1, &cubeVbo_);
    glBindVertexArray(cubeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, cubeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.size() * sizeof(float)), c.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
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
    text_ = std::make_unique<TextCache>("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    return true;
}

eng::Vec2 GlRenderer::toCanvas(eng::Vec2 pixel) const {
    return (pixel - offset_) / std::max(scale_, 1e-3f);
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
    const eng::Mat4 mvp = viewProj * m;
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uModel"), 1, GL_FALSE, glm::value_ptr(m));
    glUniform4fv(glGetUniformLocation(meshProgram_, "uColor"), 1, glm::value_ptr(color));
    glDrawArrays(GL_TRIANGLES, 0, 36);
}

void GlRenderer::drawUnit(const eng::DrawList& list, const eng::DrawUnit& u) {
    const float f = u.facing == 0.0f ? -1.0f : u.facing;
    const float showYaw = u.onShow ? u.showYaw : 0.0f;
    const std::string& state = u.clip;
    const double t = u.clipTime;
    const float duration = u.clipDuration;
    const eng::Vec3 p = u.feet;
    const float h = u.size.y;
    const float w = u.size.x;
    float lean = 0.0f, armF = 0.0f, armB = 0.0f, legF = 0.0f, crouch = 0.0f, lying = 0.0f, swing = 0.0f;
    bool guard = false;
    const bool punches = state.find("Punch") != std::string::npos || state == "Swing";
    if (state == "Walk" || state == "Run") {
        swing = std::sin(static_cast<float>(t) * (state == "Run" ? 14.0f : 9.0f));
        lean = state == "Run" ? 0.18f : 0.05f;
    } else if (punches) {
        armF = reach(t, duration);
        lean = 0.1f * armF;
        if (state.find("Ground") != std::string::npos) {
            crouch = 0.5f;
        }
    } else if (state.find("Kick") != std::string::npos) {
        legF = reach(t, duration);
        lean = -0.15f * legF;
        if (state.find("Ground") != std::string::npos) {
            crouch = 0.4f;
            legF *= 0.6f;
        }
    } else if (state == "Hit1" || state == "Hit2") {
        lean = -0.35f * reach(t, duration);
        armB = 0.4f;
    } else if (state == "KnockDown_Up" || state == "KnockDown_Down") {
        lying = 0.55f + 0.3f * clamp01(static_cast<float>(t / std::max(0.05f, duration)));
    } else if (state == "KnockDown_End" || state == "Lying" || state == "GroundHit" || state == "Death") {
        lying = 1.0f;
    } else if (state == "StandUp") {
        lying = 1.0f - clamp01(static_cast<float>(t / std::max(0.05f, duration)));
    } else if (state == "Defend") {
        guard = true;
    } else if (state == "Jump") {
        crouch = 0.35f;
    } else if (state == "Pickup") {
        crouch = 0.6f * reach(t, duration);
    } else {
        lean = 0.02f * std::sin(static_cast<float>(t) * 2.5f);
    }
    (void)list;
    const float roll = -f * (lying * 1.5f) - f * lean * -1.0f;
    const eng::Vec3 feet = p;
    const float legH = h * 0.47f * (1.0f - 0.35f * crouch);
    const float torsoH = h * 0.36f;
    const eng::Vec4 skin{0.92f, 0.76f, 0.62f, 1.0f};
    const eng::Vec4 pants{u.color.x * 0.45f, u.color.y * 0.45f, u.color.z * 0.5f, 1.0f};
    // Shadow first, flat on the ground.
    box(viewProj_, {p.x, 0.012f, p.z}, {w * (1.2f + lying), 0.01f, w * 1.1f}, {0, 0, 0, 0.35f});
    auto part = [&](eng::Vec3 local, eng::Vec3 size, eng::Vec4 color) {
        box(viewProj_, feet + eng::Vec3{local.x * f, local.y, local.z}, size, color, showYaw, roll, feet);
    };
    // Legs.
    const float stepF = 0.18f * swing;
    {
        // The kicking leg swings up from the hip towards the front.
        const float len = legH;
        const float sy = 0.2f + len * (1.0f - legF);
        const float sxk = 0.2f + len * legF;
        const float hipY = legH;
        part({stepF + (sxk * 0.5f - 0.1f), hipY - sy * 0.5f + legF * 0.1f, 0.12f}, {sxk, sy, 0.2f}, pants);
    }
    part({-stepF, legH * 0.5f, -0.12f}, {0.2f, legH, 0.2f}, pants);
    // Torso and head.
    const float torsoY = legH + torsoH * 0.5f;
    part({lean * 0.4f, torsoY, 0.0f}, {w * 0.75f, torsoH, w * 0.75f}, u.color);
    part({lean * 0.7f, legH + torsoH + h * 0.09f, 0.0f}, {h * 0.15f, h * 0.15f, h * 0.15f}, skin);
    // A hurt enemy shows what it has left, above its head.
    if (u.health >= 0.0f && lying < 0.5f) {
        const float frac = u.health;
        const eng::Vec3 top = p + eng::Vec3{0.0f, h + 0.35f, 0.0f};
        box(viewProj_, top, {0.8f, 0.08f, 0.02f}, {0.1f, 0.1f, 0.1f, 0.9f});
        box(viewProj_, top + eng::Vec3{-(1.0f - frac) * 0.38f, 0.0f, 0.02f}, {0.76f * frac, 0.06f, 0.02f},
            {0.9f, 0.15f, 0.1f, 1.0f});
    }
    // Arms: the front one punches, both come up to guard.
    const float shoulderY = legH + torsoH * 0.85f;
    if (guard) {
        part({0.28f, shoulderY, 0.14f}, {0.16f, 0.4f, 0.16f}, skin);
        part({0.24f, shoulderY, -0.14f}, {0.16f, 0.4f, 0.16f}, skin);
    } else {
        const float front = 0.18f + armF * 0.5f;
        part({front * 0.6f + lean * 0.4f, shoulderY - 0.12f + armF * 0.1f, 0.22f},
             {0.16f + armF * 0.55f, 0.16f + (1.0f - armF) * 0.32f, 0.16f}, skin);
        part({-0.05f - armB * 0.2f - stepF * 0.5f, shoulderY - 0.2f, -0.22f}, {0.16f, 0.46f, 0.16f}, skin);
    }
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
    glUseProgram(meshProgram_);
    glUniform3fv(glGetUniformLocation(meshProgram_, "uEye"), 1, glm::value_ptr(eye));
    glBindVertexArray(cubeVao_);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    for (const eng::DrawProp& m : list.props) {
        if (m.kind != eng::PropKind::Weapon) {
            box(viewProj_, m.center, m.size, m.color);
        } else if (m.heldBy >= 0 && static_cast<std::size_t>(m.heldBy) < list.units.size()) {
            // In a hand it rides the fighter's front fist; on the ground it lies flat.
            const eng::DrawUnit& u = list.units[static_cast<std::size_t>(m.heldBy)];
            const float f = u.facing == 0.0f ? -1.0f : u.facing;
            const eng::Vec3 hand = u.feet + eng::Vec3{f * 0.45f, 1.15f, 0.1f};
            box(viewProj_, hand + eng::Vec3{f * 0.35f, 0.2f, 0.0f}, m.size, m.color, 0.0f, -f * 0.9f, hand);
        } else {
            box(viewProj_, m.center + eng::Vec3{0, 0.06f, 0}, {m.size.y, m.size.x, m.size.z}, m.color);
        }
    }
    for (const eng::DrawUnit& u : list.units) {
        drawUnit(list, u);
    }
    // Sparks where blows land and dust where bodies fall.
    for (const eng::DrawEffect& fx : list.effects) {
        const eng::Vec3 p = fx.at;
        eng::Vec4 c{1.0f, 0.9f, 0.3f, 0.9f};
        if (fx.kind == eng::EffectKind::Guard) {
            c = {0.4f, 0.8f, 1.0f, 0.9f};
        } else if (fx.kind == eng::EffectKind::Dust) {
            c = {0.75f, 0.7f, 0.6f, 0.6f};
        }
        for (int i = 0; i < 3; ++i) {
            box(viewProj_, p, eng::Vec3{0.35f, 0.08f, 0.08f}, c, 0.0f, 1.05f * static_cast<float>(i), p);
        }
    }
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
    const TextCache::Entry* e = text_->get(s, px);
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

void GlRenderer::drawUi(const eng::DrawList& list) {
    glUseProgram(uiProgram_);
    glUniform2f(glGetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(width_),
                static_cast<float>(height_));
    glUniform1i(glGetUniformLocation(uiProgram_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const eng::UiItem& item : list.ui) {
        switch (item.shape) {
        case eng::UiShape::Fill:
            quad(item.rect.min, item.rect.max, item.color);
            break;
        case eng::UiShape::Frame:
            outline(item.rect.min, item.rect.max, item.border, item.color);
            break;
        case eng::UiShape::Text:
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
}

void GlRenderer::render(const eng::DrawList& list, int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scale_ = std::min(static_cast<float>(width_) / eng::kCanvasWidth,
                      static_cast<float>(height_) / eng::kCanvasHeight);
    offset_ = {(static_cast<float>(width_) - eng::kCanvasWidth * scale_) * 0.5f,
               (static_cast<float>(height_) - eng::kCanvasHeight * scale_) * 0.5f};
    glViewport(0, 0, width_, height_);
    glClearColor(list.background.x, list.background.y, list.background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawWorld(list, static_cast<float>(width_) / static_cast<float>(height_));
    drawUi(list);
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
    return stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

} // namespace desktop
