/*
 * Turns a draw list into one frame with two shader programs: depth-tested boxes for the world,
 * then blended triangles for the interface on top. init has to succeed before render, as it makes
 * the programs, buffers and glyph atlas. render first works out the letterbox scale and offset,
 * which drawUi hands to its shader and toCanvas inverts, so toCanvas answers for the last frame
 * rendered. box relies on the program, vertex array and viewProj_ that drawWorld sets, while quad
 * and text only append to ui_, which drawUi uploads and draws in one call.
 */
#include "platform/web/webgl_renderer.hpp"

#include "platform/web/shader_sources.hpp"

#include <GLES3/gl3.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace web {

namespace {

// GLSL ES 3.00 in front of the shared shader text; a desktop build would put "#version 330 core".
constexpr const char* kPrelude = "#version 300 es\nprecision mediump float;\n";

unsigned compile(unsigned type, const char* body, std::string& why) {
    const unsigned s = glCreateShader(type);
    // GL joins the two strings into one source. The #version line must come before everything else
    // in it, so the prelude goes first.
    const char* parts[] = {kPrelude, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so it reads as an empty string if the driver writes nothing; longer logs
        // are cut to fit.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        why = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 on failure, which GL never uses as a program's name. The fragment shader is not tried
// after a failed vertex shader, so why keeps the first error.
unsigned link(const char* vert, const char* frag, std::string& why) {
    const unsigned v = compile(GL_VERTEX_SHADER, vert, why);
    const unsigned f = v ? compile(GL_FRAGMENT_SHADER, frag, why) : 0;
    if (!v || !f) {
        return 0;
    }
    const unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        why = std::string("link: ") + log;
        return 0;
    }
    return p;
}

// A unit cube around the origin: position and normal for each of its 36 corners.
std::vector<float> cube() {
    // Each face has its own corners because the normals differ from face to face: 6 faces of 2
    // triangles make 36 corners, 6 floats each, 216 in all.
    std::vector<float> out;
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        const glm::vec3 normal(n[0], n[1], n[2]);
        // The first edge must not be parallel to the normal, or the cross product is zero and the
        // face collapses. For normal (1,0,0), a is (0,1,0) and b is (0,0,1), so the corners run
        // from (0.5,-0.5,-0.5) to (0.5,0.5,0.5).
        const glm::vec3 a = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 b = glm::cross(normal, a);
        const glm::vec3 c = normal * 0.5f;
        const glm::vec3 corners[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f,
                                      c + a * 0.5f + b * 0.5f, c - a * 0.5f + b * 0.5f};
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        for (int i : {0, 1, 2, 0, 2, 3}) {
            out.insert(out.end(), {corners[i].x, corners[i].y, corners[i].z, normal.x, normal.y, normal.z});
        }
    }
    return out;
}

} // namespace

// Printable ASCII baked once from the page's font; other characters show as '?'.
class GlyphAtlas {
public:
    static constexpr int kSize = 512;
    // The height glyphs are baked at; widths and offsets from the atlas are in these pixels, and
    // text() scales them to the size asked for.
    static constexpr float kBakePx = 40.0f;

    bool load(const std::string& file, std::string& why) {
        // A file that cannot be opened reads as no bytes, so the empty check below covers both
        // cases.
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        if (font.empty()) {
            why = "no font at " + file;
            return false;
        }
        std::vector<unsigned char> pixels(kSize * kSize);
        // The result is positive only when all 95 characters fit; zero or a negative count means
        // some were left out.
        if (stbtt_BakeFontBitmap(font.data(), 0, kBakePx, pixels.data(), kSize, kSize, 32, 95,
                                 chars_.data()) <= 0) {
            why = "the font does not fit its atlas";
            return false;
        }
        stbtt_fontinfo info;
        stbtt_InitFont(&info, font.data(), 0);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // The metrics come in the font's own units and are scaled to bake pixels. Descent is
        // normally negative, as it lies below the baseline.
        const float s = stbtt_ScaleForPixelHeight(&info, kBakePx);
        ascent_ = static_cast<float>(ascent) * s;
        descent_ = static_cast<float>(descent) * s;
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        // The default minifying filter expects mipmaps; none are made, so without this line the
        // texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return true;
    }
    unsigned texture() const { return texture_; }
    const stbtt_bakedchar& glyph(unsigned char c) const {
        // Codes 32 to 126 map to entries 0 to 94: 'A' (65) is entry 33. Anything else takes entry
        // 31, the '?'.
        return chars_[static_cast<std::size_t>(c >= 32 && c < 127 ? c - 32 : '?' - 32)];
    }
    // Width in bake pixels. It must skip the same bytes as text(), or centred and right-aligned
    // text would drift: a two-byte UTF-8 letter counts as one '?'.
    float width(const std::string& s) const {
        float w = 0.0f;
        for (unsigned char c : s) {
            if (c < 0x80 || c >= 0xC0) { // one advance per character, not per byte
                w += glyph(c).xadvance;
            }
        }
        return w;
    }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }

private:
    std::array<stbtt_bakedchar, 95> chars_{};
    unsigned texture_ = 0;
    float ascent_ = 30.0f;
    float descent_ = -8.0f;
};

// Defined here, where GlyphAtlas is a complete type, because the unique_ptr must be able to delete
// it.
WebGlRenderer::WebGlRenderer() = default;
WebGlRenderer::~WebGlRenderer() = default;

// Only a shader failure returns false. A font failure returns true with why filled in, so callers
// must go by the result and not by the text.
bool WebGlRenderer::init(const std::string& fontFile, std::string& why) {
    boxProgram_ = link(shaders::box_vert, shaders::box_frag, why);
    uiProgram_ = boxProgram_ ? link(shaders::ui_vert, shaders::ui_frag, why) : 0;
    if (!boxProgram_ || !uiProgram_) {
        return false;
    }
    boxMvp_ = glGetUniformLocation(boxProgram_, "uMvp");
    boxModel_ = glGetUniformLocation(boxProgram_, "uModel");
    boxColor_ = glGetUniformLocation(boxProgram_, "uColor");
    uiViewport_ = glGetUniformLocation(uiProgram_, "uViewport");
    uiScale_ = glGetUniformLocation(uiProgram_, "uScale");
    uiOffset_ = glGetUniformLocation(uiProgram_, "uOffset");
    uiAtlas_ = glGetUniformLocation(uiProgram_, "uAtlas");

    const std::vector<float> c = cube();
    glGenVertexArrays(1, &boxVao_);
    glBindVertexArray(boxVao_);
    glGenBuffers(1, &boxVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, boxVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.size() * sizeof(float)), c.data(),
                 GL_STATIC_DRAW);
    // Each vertex is 24 bytes: position at 0, normal at 12, in the order cube() writes them.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    // The attributes follow UiVertex: position at byte 0, texture coordinates at 8, colour at 16,
    // 32 bytes in all. The vertex array remembers the buffer, so drawUi can refill it each frame
    // without describing the layout again.
    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    glyphs_ = std::make_unique<GlyphAtlas>();
    if (!glyphs_->load(fontFile, why)) {
        glyphs_.reset(); // text is left out, the rest still draws
        std::fprintf(stderr, "web: %s\n", why.c_str());
    }
    return true;
}

// Undoes the letterbox: with scale 0.5 and offset (0, 60), pixel (100, 160) becomes (200, 200).
// Points on the bars give coordinates outside the game's canvas, and the floor on the scale keeps
// the division finite.
eng::Vec2 WebGlRenderer::toCanvas(eng::Vec2 pixel) const {
    return (pixel - offset_) / std::max(scale_, 1e-3f);
}

void WebGlRenderer::render(const eng::DrawList& list, int width, int height) {
    // At least one pixel each way, so the aspect ratio below never divides by zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // The smaller ratio lets the whole canvas fit. With ratios 2.0 across and 1.5 down the scale
    // is 1.5, and the spare width is split into two equal side bars.
    scale_ = std::min(static_cast<float>(width_) / eng::kCanvasWidth,
                      static_cast<float>(height_) / eng::kCanvasHeight);
    offset_ = {(static_cast<float>(width_) - eng::kCanvasWidth * scale_) * 0.5f,
               (static_cast<float>(height_) - eng::kCanvasHeight * scale_) * 0.5f};
    glViewport(0, 0, width_, height_);
    glClearColor(list.background.x, list.background.y, list.background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The world fills the whole window at the window's aspect; only the interface keeps to the
    // letterbox.
    drawWorld(list, static_cast<float>(width_) / static_cast<float>(height_));
    drawUi(list);
}

void WebGlRenderer::box(eng::Vec3 center, eng::Vec3 size, eng::Vec4 color, float yaw) {
    // An invisible box would still write depth and hide whatever is drawn behind it later.
    if (color.w <= 0.0f) {
        return;
    }
    // Applied to the cube in reverse: scaled, then turned, then moved. The cube has side 1, so
    // size is the full extent, measured along the box's own axes.
    eng::Mat4 m = glm::translate(eng::Mat4{1.0f}, center);
    if (yaw != 0.0f) {
        m = glm::rotate(m, yaw, eng::Vec3{0.0f, 1.0f, 0.0f});
    }
    m = glm::scale(m, size);
    const eng::Mat4 mvp = viewProj_ * m;
    glUniformMatrix4fv(boxMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(boxModel_, 1, GL_FALSE, glm::value_ptr(m));
    glUniform4fv(boxColor_, 1, glm::value_ptr(color));
    glDrawArrays(GL_TRIANGLES, 0, 36);
}

void WebGlRenderer::drawWorld(const eng::DrawList& list, float aspect) {
    const eng::Vec3 eye = list.camera.eye;
    const eng::Vec3 fwd = list.camera.rotation * eng::kForward;
    // The game's world has screen right along world -X (its left-handed convention): mirrored in x.
    const eng::Mat4 view =
        glm::scale(eng::Mat4{1.0f}, eng::Vec3{-1.0f, 1.0f, 1.0f}) * glm::lookAt(eye, eye + fwd, eng::kUp);
    const eng::Mat4 proj = glm::perspective(glm::radians(list.camera.fovDegrees), aspect, 0.1f, 200.0f);
    viewProj_ = proj * view;
    glUseProgram(boxProgram_);
    glBindVertexArray(boxVao_);
    // Has to be set every frame, as drawUi leaves the depth test off.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE); // the mirrored view turns the winding round

    for (const eng::DrawProp& p : list.props) {
        box(p.center, p.size, p.color);
    }
    for (const eng::DrawUnit& u : list.units) {
        // A person as legs, body and head, in the colours of its look; lit up when struck.
        const float h = u.look.height;
        const float w = 0.42f * u.look.shoulders * u.look.bulk;
        // A quarter turn to either side by the sign of facing, with zero counted as negative;
        // units on show use their own angle.
        const float yaw = u.onShow ? u.showYaw : (u.facing > 0.0f ? 1.5708f : -1.5708f);
        const float flash = std::clamp(u.hitFlash, 0.0f, 1.0f);
        // A flash of 0 keeps the colour and 1 gives white. Alpha is the unit's, so all its parts
        // fade together.
        auto tint = [&](eng::Vec3 c) { return eng::Vec4{glm::mix(c, eng::Vec3{1.0f}, flash), u.color.w}; };
        // A blow thrusts the body forward while its clip plays.
        const bool striking = u.clipImpact >= 0.0f && u.clipTime <= u.clipImpact + 0.15;
        const float lean = striking ? 0.12f : 0.0f;
        const eng::Vec3 ahead{u.facing * lean, 0.0f, 0.0f};
        // Legs reach from the feet to 0.48 of the height and the body from 0.47 to 0.77, a slight
        // overlap that leaves no gap at the waist.
        box(u.feet + eng::Vec3{0.0f, h * 0.24f, 0.0f}, {w * 0.8f, h * 0.48f, 0.26f}, tint(u.look.bottom),
            yaw);
        box(u.feet + ahead + eng::Vec3{0.0f, h * 0.62f, 0.0f}, {w, h * 0.30f, 0.3f}, tint(u.look.top), yaw);
        box(u.feet + ahead * 1.5f + eng::Vec3{0.0f, h * 0.87f, 0.0f}, eng::Vec3{0.22f * u.look.head},
            tint(u.look.skin), yaw);
        if (striking) {
            // The striking arm is not turned by yaw: it lies along world X, on the side the unit
            // faces.
            box(u.feet + eng::Vec3{u.facing * (w * 0.5f + 0.3f), h * 0.66f, 0.0f}, {0.5f, 0.1f, 0.1f},
                tint(u.look.skin));
        }
        // Negative health means the unit shows no bar.
        if (u.health >= 0.0f) {
            const float frac = std::clamp(u.health, 0.0f, 1.0f);
            const eng::Vec3 top = u.feet + eng::Vec3{0.0f, h + 0.35f, 0.0f};
            box(top, {0.8f, 0.08f, 0.02f}, {0.1f, 0.1f, 0.1f, 0.9f});
            // The fill shrinks while its lower-X end stays put: at half health it is 0.38 wide and
            // moved by -0.19, so that end is still at -0.38. The step in Z keeps it out of the
            // dark backing.
            box(top + eng::Vec3{-(1.0f - frac) * 0.38f, 0.0f, 0.02f}, {0.76f * frac, 0.06f, 0.02f},
                {0.9f, 0.15f, 0.1f, 1.0f});
        }
    }
    for (const eng::DrawEffect& e : list.effects) {
        // An effect lives 0.35, growing from 0.15 to 0.40 as it fades. At age 0.175, t is 0.5 and
        // the side 0.275; once t reaches 0, box() skips it.
        const float t = std::clamp(1.0f - e.age / 0.35f, 0.0f, 1.0f);
        const eng::Vec4 c = e.kind == eng::EffectKind::Spark   ? eng::Vec4{1.0f, 0.85f, 0.3f, t}
                            : e.kind == eng::EffectKind::Guard ? eng::Vec4{0.4f, 0.7f, 1.0f, t}
                                                               : eng::Vec4{0.7f, 0.65f, 0.6f, t * 0.6f};
        box(e.at, eng::Vec3{0.15f + 0.25f * (1.0f - t)}, c);
    }
    glBindVertexArray(0);
}

// Two triangles sharing corners a and d, in the game's canvas units. Fills and frames keep the
// default coordinates of -1, which sets them apart from glyphs, whose coordinates lie between 0
// and 1.
void WebGlRenderer::quad(eng::Rect r, eng::Vec4 c, eng::Vec2 uv0, eng::Vec2 uv1) {
    const UiVertex a{r.min.x, r.min.y, uv0.x, uv0.y, c.x, c.y, c.z, c.w};
    const UiVertex b{r.max.x, r.min.y, uv1.x, uv0.y, c.x, c.y, c.z, c.w};
    const UiVertex d{r.max.x, r.max.y, uv1.x, uv1.y, c.x, c.y, c.z, c.w};
    const UiVertex e{r.min.x, r.max.y, uv0.x, uv1.y, c.x, c.y, c.z, c.w};
    ui_.insert(ui_.end(), {a, b, d, a, d, e});
}

void WebGlRenderer::text(const eng::UiItem& item) {
    if (!glyphs_ || item.text.empty()) {
        return;
    }
    const float s = item.size / GlyphAtlas::kBakePx;
    const float w = glyphs_->width(item.text) * s;
    float x = item.align == eng::TextAlign::Left    ? item.rect.min.x
              : item.align == eng::TextAlign::Right ? item.rect.max.x - w
                                                    : item.rect.center().x - w * 0.5f;
    // Centres the span from ascent to descent, with Y growing downwards. For ascent 30, descent
    // -8, s 0.5 and a centre at 100, the baseline is 105.5 and the text spans 90.5 to 109.5.
    const float baseline = item.rect.center().y + (glyphs_->ascent() + glyphs_->descent()) * 0.5f * s;
    constexpr float inv = 1.0f / static_cast<float>(GlyphAtlas::kSize);
    for (unsigned char ch : item.text) {
        if (ch >= 0x80 && ch < 0xC0) {
            continue; // the rest of a character already shown as '?'
        }
        const stbtt_bakedchar& g = glyphs_->glyph(ch);
        // The offsets run from the pen position on the baseline to the glyph's top left corner;
        // the size is its box in the atlas.
        const eng::Rect r{{x + g.xoff * s, baseline + g.yoff * s},
                          {x + (g.xoff + static_cast<float>(g.x1 - g.x0)) * s,
                           baseline + (g.yoff + static_cast<float>(g.y1 - g.y0)) * s}};
        quad(r, item.color, {g.x0 * inv, g.y0 * inv}, {g.x1 * inv, g.y1 * inv});
        // The pen moves by the advance and not by the box's width, so a space takes up room too.
        x += g.xadvance * s;
    }
}

void WebGlRenderer::drawUi(const eng::DrawList& list) {
    ui_.clear();
    for (const eng::UiItem& item : list.ui) {
        switch (item.shape) {
        case eng::UiShape::Fill:
            quad(item.rect, item.color);
            break;
        case eng::UiShape::Frame: {
            const eng::Rect r = item.rect;
            const float b = item.border;
            // The border lies inside the rectangle. The sides stop short of the top and bottom
            // strips, as corners covered twice would look darker in a translucent colour: at
            // height 50 and border 2, the sides are 46 high.
            quad({r.min, {r.max.x, r.min.y + b}}, item.color);
            quad({{r.min.x, r.max.y - b}, r.max}, item.color);
            quad({{r.min.x, r.min.y + b}, {r.min.x + b, r.max.y - b}}, item.color);
            quad({{r.max.x - b, r.min.y + b}, {r.max.x, r.max.y - b}}, item.color);
            break;
        }
        case eng::UiShape::Text:
            text(item);
            break;
        }
    }
    // Without the depth test, later items in the list cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(uiViewport_, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1f(uiScale_, scale_);
    glUniform2f(uiOffset_, offset_.x, offset_.y);
    glUniform1i(uiAtlas_, 0);
    glActiveTexture(GL_TEXTURE0);
    // With no atlas nothing is bound, and text() has added no quads.
    glBindTexture(GL_TEXTURE_2D, glyphs_ ? glyphs_->texture() : 0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_.size() * sizeof(UiVertex)), ui_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui_.size()));
    glBindVertexArray(0);
}

} // namespace web
