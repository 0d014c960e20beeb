#pragma once

#include "engine/draw_list.hpp"
#include "engine/math.hpp"

#include <memory>
#include <string>
#include <vector>

namespace web {

class GlyphAtlas;

// Draws a frame's draw list with WebGL 2: the world as lit boxes under the game's camera, then
// the canvas (fills, frames, text) letterboxed into the page's canvas as on the desktop.
class WebGlRenderer {
public:
    WebGlRenderer();
    ~WebGlRenderer();
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    // Compiles the shaders and loads the font; false with a reason when the context cannot.
    bool init(const std::string& fontFile, std::string& why);
    void render(const eng::DrawList& list, int width, int height);
    // A point of the page's canvas in the game's canvas coordinates.
    eng::Vec2 toCanvas(eng::Vec2 pixel) const;

private:
    struct UiVertex {
        float x, y, u, v, r, g, b, a;
    };
    void drawWorld(const eng::DrawList& list, float aspect);
    void box(eng::Vec3 center, eng::Vec3 size, eng::Vec4 color, float yaw = 0.0f);
    void drawUi(const eng::DrawList& list);
    void quad(eng::Rect r, eng::Vec4 c, eng::Vec2 uv0 = {-1.0f, -1.0f}, eng::Vec2 uv1 = {-1.0f, -1.0f});
    void text(const eng::UiItem& item);

    unsigned boxProgram_ = 0;
    unsigned uiProgram_ = 0;
    unsigned boxVao_ = 0;
    unsigned boxVbo_ = 0;
    unsigned uiVao_ = 0;
    unsigned uiVbo_ = 0;
    int boxMvp_ = -1, boxModel_ = -1, boxColor_ = -1;
    int uiViewport_ = -1, uiScale_ = -1, uiOffset_ = -1, uiAtlas_ = -1;
    eng::Mat4 viewProj_{1.0f};
    std::vector<UiVertex> ui_;
    std::unique_ptr<GlyphAtlas> glyphs_;
    int width_ = 1;
    int height_ = 1;
    float scale_ = 1.0f;
    eng::Vec2 offset_{0.0f};
};

} // namespace web
