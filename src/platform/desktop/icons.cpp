/*
 * Draws button icons from signed distances, with no image data. Small helpers give the distance to
 * a box, circle, ring or segment, and shapeOf combines them into one function per icon: min joins
 * shapes, max keeps their overlap, and a negated distance cuts a hole. iconPixels evaluates that
 * function at each pixel's centre and turns the distance into alpha. y grows downwards.
 */
#include "platform/desktop/icons.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace desktop {

namespace {

// hw and hh are half extents. Beyond a corner this gives the larger axis distance, not the true
// one, but the outline at zero is exact.
float box(float x, float y, float cx, float cy, float hw, float hh) {
    return std::max(std::fabs(x - cx) - hw, std::fabs(y - cy) - hh);
}

float circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// w is half the band's thickness: r 0.2 with w 0.05 covers radii 0.15 to 0.25.
float ring(float x, float y, float cx, float cy, float r, float w) {
    return std::fabs(circle(x, y, cx, cy, r)) - w;
}

// Clamping t to the two ends rounds them off. The ends must differ, since their squared distance
// is the divisor.
float segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - w;
}

// Signed distance (in icon units, 0..1 across) to each icon's shape: negative inside.
std::function<float(float, float)> shapeOf(std::string_view name) {
    if (name == "coins") {
        return [](float x, float y) {
            const float a =
                std::max(circle(x, y, 0.42f, 0.55f, 0.3f), -ring(x, y, 0.42f, 0.55f, 0.18f, 0.03f));
            return std::min(a, circle(x, y, 0.62f, 0.4f, 0.26f));
        };
    }
    if (name == "lock") {
        return [](float x, float y) {
            // The shackle is kept down to y 0.45 and the body starts at 0.65 - 0.22 = 0.43, so the
            // two overlap without a gap.
            const float shackle = std::max(ring(x, y, 0.5f, 0.4f, 0.2f, 0.05f), y - 0.45f);
            const float body = box(x, y, 0.5f, 0.65f, 0.3f, 0.22f);
            return std::min(shackle, std::max(body, -circle(x, y, 0.5f, 0.62f, 0.06f)));
        };
    }
    if (name == "gear") {
        return [](float x, float y) {
            const float a = std::atan2(y - 0.5f, x - 0.5f);
            // The cosine is positive in eight sectors of a turn, giving eight teeth of radius 0.38
            // with gaps at 0.3.
            const float teeth = 0.3f + 0.08f * (std::cos(a * 8.0f) > 0.0f ? 1.0f : 0.0f);
            return std::max(std::hypot(x - 0.5f, y - 0.5f) - teeth, -circle(x, y, 0.5f, 0.5f, 0.12f));
        };
    }
    if (name == "share") {
        return [](float x, float y) {
            float d = std::min({circle(x, y, 0.72f, 0.25f, 0.12f), circle(x, y, 0.28f, 0.5f, 0.12f),
                                circle(x, y, 0.72f, 0.75f, 0.12f)});
            d = std::min(d, segment(x, y, 0.28f, 0.5f, 0.72f, 0.25f, 0.04f));
            return std::min(d, segment(x, y, 0.28f, 0.5f, 0.72f, 0.75f, 0.04f));
        };
    }
    if (name == "music") {
        return [](float x, float y) {
            float d = std::min(circle(x, y, 0.35f, 0.75f, 0.13f), circle(x, y, 0.72f, 0.68f, 0.13f));
            d = std::min(d, box(x, y, 0.46f, 0.46f, 0.035f, 0.3f));
            d = std::min(d, box(x, y, 0.83f, 0.4f, 0.035f, 0.28f));
            return std::min(d, segment(x, y, 0.46f, 0.18f, 0.83f, 0.12f, 0.05f));
        };
    }
    if (name == "sound") {
        return [](float x, float y) {
            const float body =
                std::min(box(x, y, 0.25f, 0.5f, 0.1f, 0.12f),
                         std::max(box(x, y, 0.38f, 0.5f, 0.1f, 0.3f), std::fabs(y - 0.5f) - (x - 0.2f)));
            const float waves = std::max(
                std::min(ring(x, y, 0.45f, 0.5f, 0.22f, 0.035f), ring(x, y, 0.45f, 0.5f, 0.36f, 0.035f)),
                0.55f - x);
            // Only the arcs right of x 0.55 and inside a wedge opening from (0.45, 0.5) remain.
            return std::min(body, std::max(waves, std::fabs(y - 0.5f) - (x - 0.45f)));
        };
    }
    if (name == "stickbase") {
        return [](float x, float y) { return ring(x, y, 0.5f, 0.5f, 0.44f, 0.04f); };
    }
    if (name == "stickknob") {
        return [](float x, float y) { return circle(x, y, 0.5f, 0.5f, 0.46f); };
    }
    if (name == "play") {
        return [](float x, float y) {
            // The half height is 0.22 at the left edge, x 0.3, and shrinks to nothing at x 0.74.
            return std::max(0.3f - x, (x - 0.3f) * 0.5f + std::fabs(y - 0.5f) - 0.22f);
        };
    }
    // An empty function tests false, which iconPixels answers with no pixels.
    return {};
}

} // namespace

std::vector<unsigned char> iconPixels(std::string_view name, int size) {
    const auto shape = shapeOf(name);
    if (!shape || size <= 0) {
        return {};
    }
    // Every channel starts at 255 and only alpha is overwritten, so soft edges stay white under a
    // tint.
    std::vector<unsigned char> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    const float unit = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Dividing by unit turns the distance into pixels: on the outline alpha is 0.5, stored
            // as 127, and half a pixel inside it is full.
            const float d =
                shape((static_cast<float>(x) + 0.5f) * unit, (static_cast<float>(y) + 0.5f) * unit);
            // A pixel-wide soft edge.
            const float a = std::clamp(0.5f - d / unit, 0.0f, 1.0f);
            px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) *
                   4 +
               3] = static_cast<unsigned char>(a * 255.0f);
        }
    }
    return px;
}

} // namespace desktop
