/*
 * Paints a square icon one pixel at a time, in layers: a dark backdrop, a gold ring blended over
 * it, then the play glyph in the same gold. The glyph is drawn first at its own smaller size, and
 * only its alpha is used, as coverage.
 */
#include "platform/web/app_icon.hpp"

#include "platform/desktop/icons.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace web {

std::vector<unsigned char> appIconPixels(int size) {
    if (size <= 0 || size > 4096) {
        return {};
    }
    // The glyph fills the middle, where a launcher's round or squircle mask leaves it whole.
    const int inner = std::max(1, size * 5 / 8);
    const std::vector<unsigned char> glyph = desktop::iconPixels("play", inner);
    // Centres the glyph: at size 192 it is 120 pixels wide and starts at 36.
    const int offset = (size - inner) / 2;
    const auto n = static_cast<std::size_t>(size);
    std::vector<unsigned char> px(n * n * 4);
    const float c = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances run from the pixel's middle, so the ring is symmetric at even and odd
            // sizes.
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            // A gold ring at 0.40 of the side, a pixel-soft edge, on the menus' backdrop.
            const float r = std::hypot(dx, dy) / static_cast<float>(size);
            // Full gold on the circle, fading to none 3 pixels to either side at any size: at 192
            // the circle's radius is 76.8 pixels.
            const float ring =
                std::clamp(1.0f - std::fabs(r - 0.40f) * static_cast<float>(size) / 3.0f, 0.0f, 1.0f);
            float rgb[3] = {26.0f, 28.0f, 41.0f};
            const float gold[3] = {242.0f, 196.0f, 64.0f};
            for (int k = 0; k < 3; ++k) {
                rgb[k] += (gold[k] - rgb[k]) * ring;
            }
            const int gx = x - offset;
            const int gy = y - offset;
            // With no glyph the icon still gets its backdrop and ring.
            if (gx >= 0 && gy >= 0 && gx < inner && gy < inner && !glyph.empty()) {
                const float a = glyph[(static_cast<std::size_t>(gy) * static_cast<std::size_t>(inner) +
                                       static_cast<std::size_t>(gx)) *
                                          4 +
                                      3] /
                                255.0f;
                for (int k = 0; k < 3; ++k) {
                    rgb[k] += (gold[k] - rgb[k]) * a;
                }
            }
            unsigned char* p = &px[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k) {
                p[k] = static_cast<unsigned char>(std::lround(std::clamp(rgb[k], 0.0f, 255.0f)));
            }
            p[3] = 255;
        }
    }
    return px;
}

} // namespace web
