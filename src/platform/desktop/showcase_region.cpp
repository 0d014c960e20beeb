#include "platform/desktop/showcase_region.hpp"

#include "engine/draw_list.hpp"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// The bounds on screen, in pixels, of what a list's people on show cover.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool ok = true;

    void add(const eng::Mat4& viewProj, eng::Vec3 p, int width, int height) {
        const eng::Vec4 c = viewProj * eng::Vec4(p, 1.0f);
        if (!(c.w > 0.05f)) {
            ok = false; // at or behind the eye: no bound on screen
            return;
        }
        const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width);
        const float y = (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(height);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
};

void addShowcase(const eng::DrawList& list, const eng::Mat4& shadow, Bounds& b, int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    const eng::Mat4 viewProj = eng::viewProjection(list.camera, aspect);
    for (const eng::DrawUnit& u : list.units) {
        if (!u.onShow) {
            continue;
        }
        // Every bone's place and the feet, widened by the body's flesh round them.
        eng::Vec3 lo = u.feet;
        eng::Vec3 hi = u.feet;
        for (const eng::Mat4& bone : u.bones) {
            const eng::Vec3 at{bone[3]};
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
        }
        const float flesh = 0.45f * std::max(1.0f, u.look.bulk);
        lo -= eng::Vec3{flesh, 0.0f, flesh};
        hi += eng::Vec3{flesh, flesh, flesh};
        lo.y = std::min(lo.y, 0.0f) - 0.05f;
        for (int corner = 0; corner < 8; ++corner) {
            const eng::Vec3 at{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                               (corner & 4) ? hi.z : lo.z};
            b.add(viewProj, at, width, height);
            b.add(viewProj, eng::Vec3(shadow * eng::Vec4(at, 1.0f)), width, height);
        }
    }
    for (const eng::DrawProp& p : list.props) {
        if (p.heldBy >= 0) {
            b.ok = false; // what a person holds rides its bones: left to a whole picture
        }
    }
}

} // namespace

std::optional<PixelRect> showcaseRegion(const eng::DrawList& now, const eng::DrawList& shown,
                                        const eng::Mat4& shadow, int width, int height) {
    if (eng::pictureChange(now, shown) != eng::PictureChange::OnShowMotion || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    Bounds b;
    addShowcase(now, shadow, b, width, height);
    addShowcase(shown, shadow, b, width, height);
    if (!b.ok || b.x1 < b.x0 || b.y1 < b.y0) {
        return std::nullopt;
    }
    // A few pixels more for the edges' smoothing and the glare round bright parts.
    constexpr float kMargin = 6.0f;
    const int x0 = std::clamp(static_cast<int>(std::floor(b.x0 - kMargin)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(b.y0 - kMargin)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(b.x1 + kMargin)), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(b.y1 + kMargin)), 0, height);
    if (x1 <= x0 || y1 <= y0) {
        return PixelRect{0, 0, 0, 0}; // off the picture: nothing to draw again
    }
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

void keepUiWithin(eng::DrawList& list, const eng::Rect& area) {
    // A styled fill's drop shadow and a frame's border reach a little past its rectangle; a
    // line of text may run past its own either side, so only its height is taken.
    constexpr float kReach = 16.0f;
    std::erase_if(list.ui, [&](const eng::UiItem& item) {
        const bool text = item.shape == eng::UiShape::Text;
        const float x0 = text ? area.min.x : item.rect.min.x - kReach;
        const float x1 = text ? area.max.x : item.rect.max.x + kReach;
        const float pad = text ? std::max(kReach, item.size) : kReach;
        return x1 < area.min.x || x0 > area.max.x || item.rect.max.y + pad < area.min.y ||
               item.rect.min.y - pad > area.max.y;
    });
}

} // namespace desktop
