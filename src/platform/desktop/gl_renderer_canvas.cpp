/*
 * Draws the flat layer over the street picture. drawUi calls beginCanvas, then lays down the
 * glare, a flash over the whole window and the list's items in their own order, so a later item
 * covers an earlier one. Fills, frames, text and icons all end in quad, which turns canvas units
 * into window pixels with scale_ and offset_. quad leans on state that beginCanvas sets: the bound
 * vertex array, the screen size in both programs and canvasProgram_, so beginCanvas has to run
 * first.
 */
#include "engine/draw_list.hpp"
#include "engine/ui.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/icons.hpp"
#include "platform/desktop/text_cache.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

// The canvas: filled, raised and framed rectangles, icons and text, in canvas pixels.
namespace desktop {

void GlRenderer::quad(eng::Vec2 min, eng::Vec2 max, eng::Vec4 color, unsigned texture, eng::Vec2 uv0,
                      eng::Vec2 uv1) {
    if (color.w <= 0.0f) {
        return;
    }
    // With scale_ 2 and offset_ {10, 0}, the canvas point {5, 5} lands on window pixel {20, 10}.
    const eng::Vec2 a = offset_ + min * scale_;
    const eng::Vec2 b = offset_ + max * scale_;
    // Two triangles sharing the diagonal from a to b: six corners of four floats, position then
    // texture coordinate.
    const float v[24] = {a.x, a.y, uv0.x, uv0.y, b.x, a.y, uv1.x, uv0.y, b.x, b.y, uv1.x, uv1.y,
                         a.x, a.y, uv0.x, uv0.y, b.x, b.y, uv1.x, uv1.y, a.x, b.y, uv0.x, uv1.y};
    // Only overwrites the buffer's start: quadVbo_ must already have room for these 96 bytes, as
    // this call cannot grow it.
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
    // A plain fill looks up no texture.
    const unsigned program = texture ? uiProgram_ : fillProgram_;
    // A run of quads of one kind binds its program once. Code that binds another program between
    // canvas quads must keep canvasProgram_ in step, or the colour below goes to the wrong
    // program.
    if (program != canvasProgram_) {
        glUseProgram(program);
        canvasProgram_ = program;
    }
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glUniform4fv(texture ? uiColor_ : fillColor_, 1, glm::value_ptr(color));
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// The four strips lie inside the rectangle, so a wider border grows inwards and never past a or b.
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
    // Letters are made at their size in window pixels: size 20 at scale_ 1.5 asks for 30.
    const int px = static_cast<int>(std::lround(size * scale_));
    // The size is compared in canvas units, so the window's size does not change which cache
    // serves a text.
    TextCache* cache = size >= 48.0f && titles_ ? titles_.get() : text_.get();
    const TextCache::Entry* e = cache->get(s, px);
    if (!e) {
        return;
    }
    // Back to canvas units, since quad scales again: 150 pixels at scale_ 1.5 are 100 units here.
    // The floor keeps a zero scale from dividing.
    const eng::Vec2 dim =
        eng::Vec2{static_cast<float>(e->width), static_cast<float>(e->height)} / std::max(scale_, 1e-3f);
    const float cy = 0.5f * (min.y + max.y);
    // Centred unless align says otherwise. Nothing is clipped or shrunk, so a text wider than its
    // room runs out on both sides.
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
    // Drawn before the body, which then hides all but a rim at the right and foot: 5 and 10 units
    // for a panel. Each trim's alpha is multiplied by c.w, so it fades with the item.
    quad(a + eng::Vec2{drop * 0.5f, drop}, b + eng::Vec2{drop * 0.5f, drop}, {0.0f, 0.0f, 0.0f, 0.35f * c.w});
    quad(a, b, c);
    const float h = b.y - a.y;
    // The caps stop the bands growing on tall items: a height of 40 gives 18 lit and 4.8 dark, a
    // height of 100 gives 30 and 6.
    quad(a, {b.x, a.y + std::min(h * 0.45f, 30.0f)}, {1.0f, 1.0f, 1.0f, 0.12f * c.w});
    quad({a.x, b.y - std::min(h * 0.12f, 6.0f)}, b, {0.0f, 0.0f, 0.0f, 0.25f * c.w});
    if (panel) {
        outline(a, b, 3.0f, {1.0f, 1.0f, 1.0f, 0.18f * c.w});
    }
}

namespace {

// An icon's square at the left of a wide button or label, as tall as its text: its left edge
// and its side.
struct IconSpan {
    float x;
    float side;
};
// Shared by icon and drawUi, so the words start exactly where the picture ends.
IconSpan iconSpan(const eng::UiItem& item) {
    if (item.text.empty()) {
        // A picture alone (the touch stick's ring and knob) fills its square in the middle.
        const float side = std::min(item.rect.max.x - item.rect.min.x, item.rect.max.y - item.rect.min.y);
        return {0.5f * (item.rect.min.x + item.rect.max.x) - side * 0.5f, side};
    }
    // Size 20 in a rectangle 40 tall gives a side of 26 and an inset of 6.5, so the icon ends 32.5
    // from the left edge.
    const float s = std::min(item.rect.max.y - item.rect.min.y, item.size * 1.3f);
    return {item.rect.min.x + std::max(6.0f, s * 0.25f), s};
}

} // namespace

void GlRenderer::icon(const eng::UiItem& item) {
    auto it = icons_.find(item.icon);
    if (it == icons_.end()) {
        const int size = 64;
        const std::vector<unsigned char> px = iconPixels(item.icon, size);
        // A name without pixels is stored as 0 too, so it is looked up once and then skipped, not
        // asked for again each frame.
        unsigned tex = 0;
        if (!px.empty()) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            // No mipmaps are uploaded, and the default minifying filter needs them: without this
            // line the texture would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        it = icons_.emplace(item.icon, tex).first;
    }
    if (!it->second) {
        return;
    }
    const auto [x, s] = iconSpan(item);
    const float y = 0.5f * (item.rect.min.y + item.rect.max.y) - s * 0.5f;
    const eng::Vec4 tint = item.icon == "coins"
                               ? eng::Vec4{1.0f, 0.85f, 0.3f, item.color.w}
                               : eng::Vec4{item.color.x, item.color.y, item.color.z, item.color.w};
    quad({x, y}, {x + s, y + s}, tint, it->second);
}

namespace {

bool coversCanvas(const eng::Rect& r) {
    return r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= eng::kCanvasWidth - 0.5f &&
           r.max.y >= eng::kCanvasHeight - 0.5f;
}

} // namespace

void GlRenderer::beginCanvas(float width, float height) {
    // uiProgram_ must stay last: the uTex call and canvasProgram_ below both count on it being the
    // one left bound.
    for (const unsigned program : {fillProgram_, uiProgram_}) {
        glUseProgram(program);
        glUniform2f(glGetUniformLocation(program, "uScreen"), width, height);
    }
    glUniform1i(glGetUniformLocation(uiProgram_, "uTex"), 0);
    canvasProgram_ = uiProgram_;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao_);
}

void GlRenderer::drawUi(const eng::DrawList& list) {
    beginCanvas(static_cast<float>(width_), static_cast<float>(height_));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (quality_.bloom) {
        drawGlare(list);
        pass("bloom");
    }
    if (list.scene.flash > 0.0f) {
        // Undoes quad's mapping to reach the window's own corners: with offset 60 and scale 1.5,
        // -40 lands on pixel 0.
        quad({-offset_.x / scale_, -offset_.y / scale_},
             {eng::kCanvasWidth + offset_.x / scale_, eng::kCanvasHeight + offset_.y / scale_},
             {1.0f, 0.97f, 0.9f, list.scene.flash});
    }
    for (const eng::UiItem& item : list.ui) {
        switch (item.shape) {
        case eng::UiShape::Fill:
            if (item.style == eng::UiStyle::Flat && coversCanvas(item.rect)) {
                // A shade over the whole canvas (the pause, a knock-out, a dialog's dimming)
                // covers the whole window, its strips beside or above the canvas too.
                eng::UiItem whole = item;
                whole.rect = {
                    {-offset_.x / scale_, -offset_.y / scale_},
                    {eng::kCanvasWidth + offset_.x / scale_, eng::kCanvasHeight + offset_.y / scale_}};
                fillStyled(whole);
            } else {
                fillStyled(item);
            }
            break;
        case eng::UiShape::Frame:
            outline(item.rect.min, item.rect.max, item.border, item.color);
            break;
        case eng::UiShape::Text: {
            eng::Vec2 from = item.rect.min;
            if (!item.icon.empty()) {
                icon(item);
                // The words take the room right of the icon, so a long one does not run under it.
                const IconSpan span = iconSpan(item);
                from.x = std::max(from.x, span.x + span.side);
            }
            text(item.text, from, item.rect.max, item.size, item.color,
                 item.align == eng::TextAlign::Left    ? 0
                 : item.align == eng::TextAlign::Right ? 2
                                                       : 1);
            break;
        }
        }
    }
    if (text_) {
        text_->endFrame();
    }
    if (titles_) {
        titles_->endFrame();
    }
    pass("hud");
}

} // namespace desktop
