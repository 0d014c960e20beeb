#include "app/text_plate.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
// Fills covering this much of what lies behind leave too little of the street to matter.
constexpr float kCovered = 0.9f;
// Dark enough that white, gold and the warning red all stand at 4.5 to 1 over the brightest street.
constexpr eng::Vec4 kPlate{0.0f, 0.0f, 0.0f, 0.8f};
} // namespace

eng::Rect textExtent(const eng::Rect& box, float size, std::string_view text, eng::TextAlign align) {
    const float width = std::min(box.size().x, 0.56f * size * static_cast<float>(text.size()));
    const float height = std::min(box.size().y, size * 1.2f);
    const float midY = box.center().y;
    float left = box.center().x - width * 0.5f;
    if (align == eng::TextAlign::Left) {
        left = box.min.x;
    } else if (align == eng::TextAlign::Right) {
        left = box.max.x - width;
    }
    return {{left, midY - height * 0.5f}, {left + width, midY + height * 0.5f}};
}

float coverAt(const eng::DrawList& out, eng::Vec2 at) {
    float through = 1.0f;
    for (const eng::UiItem& u : out.ui) {
        if (u.shape == eng::UiShape::Fill && u.rect.contains(at)) {
            through *= 1.0f - std::clamp(u.color.w, 0.0f, 1.0f);
        }
    }
    return 1.0f - through;
}

void plateIfSeeThrough(eng::DrawList& out, const eng::Rect& extent, eng::Vec4 text) {
    const float light = 0.2126f * text.x + 0.7152f * text.y + 0.0722f * text.z;
    if (light < 0.5f || text.w <= 0.5f || coverAt(out, extent.center()) >= kCovered) {
        return;
    }
    const float pad = std::max(4.0f, extent.size().y * 0.15f);
    out.fill({extent.min - eng::Vec2{pad, pad * 0.5f}, extent.max + eng::Vec2{pad, pad * 0.5f}}, kPlate);
}

bool isTextPlate(const eng::UiItem& item) {
    return item.shape == eng::UiShape::Fill && item.style == eng::UiStyle::Flat && item.color == kPlate &&
           item.icon.empty();
}

} // namespace app
