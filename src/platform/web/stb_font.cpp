/*
 * Turns one line of UTF-8 text into a white RGBA image whose alpha is the glyphs' coverage. The
 * constructor loads the font once, and each draw reuses it. A draw decodes characters to glyph
 * indexes, walks them once to place the pen and measure the width, then walks them again to
 * rasterize into a coverage buffer. The two walks must use the same scale and subpixel shifts, or
 * the ink would not fit the measured width.
 */
#include "platform/desktop/text_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

// The browser's text: the page has no font library of the system's, so the font built into the
// page is drawn with stb_truetype, line by line, sized as the desktop's (the em in pixels).
namespace desktop {

namespace {

// The next character of UTF-8 text from `i` on; a broken sequence reads as one '?'.
std::uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) {
        return c;
    }
    // Counts the continuation bytes still to come; a continuation byte standing where a lead
    // belongs gives -1.
    const int more = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) {
        return '?';
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC, more is 2 and the mask 0x0F: 0x2,
    // then 0x82, then 0x20AC.
    std::uint32_t cp = c & (0x3Fu >> more);
    for (int k = 0; k < more; ++k) {
        // The offending byte is not consumed, so it starts the next character: C3 41 reads as '?'
        // and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return '?';
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}

class StbFont final : public FontRaster {
public:
    explicit StbFont(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The empty test comes first because the offset lookup reads the font's header bytes; a
        // file that could not be opened ends here with ok_ false.
        ok_ = !data_.empty() &&
              stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
        if (ok_) {
            stbtt_GetFontVMetrics(&info_, &ascent_, &descent_, &gap_);
        }
    }

    bool draw(const std::string& utf8, int pixelSize, TextImage& out) override {
        if (!ok_ || utf8.empty() || pixelSize <= 0) {
            return false;
        }
        const float scale = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(pixelSize));
        // Both round away from the baseline so no row is lost. At a scale of 1/64, an ascent of
        // 1900 gives 30 and a descent of -500 gives -8, so the image is 38 rows high.
        const int ascent = static_cast<int>(std::ceil(static_cast<float>(ascent_) * scale));
        const int descent = static_cast<int>(std::floor(static_cast<float>(descent_) * scale));
        std::vector<int> glyphs;
        for (std::size_t i = 0; i < utf8.size();) {
            const std::uint32_t cp = nextCodepoint(utf8, i);
            int g = stbtt_FindGlyphIndex(&info_, static_cast<int>(cp));
            // Index 0 means the font lacks the character. If it lacks '?' too, 0 stays and draws
            // the font's own missing-glyph shape.
            glyphs.push_back(g ? g : stbtt_FindGlyphIndex(&info_, '?'));
        }
        // The pen's places first, for the line's width.
        std::vector<float> pen(glyphs.size());
        float x = 0.0f;
        int right = 0;
        for (std::size_t k = 0; k < glyphs.size(); ++k) {
            if (k > 0) {
                x += static_cast<float>(stbtt_GetGlyphKernAdvance(&info_, glyphs[k - 1], glyphs[k])) * scale;
            }
            pen[k] = x;
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&info_, glyphs[k], &advance, &bearing);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // The box is relative to the whole pixel: a pen at 10.75 passes 0.75 here and adds 10
            // afterwards.
            stbtt_GetGlyphBitmapBoxSubpixel(&info_, glyphs[k], scale, scale, x - std::floor(x), 0.0f, &x0,
                                            &y0, &x1, &y1);
            // Ink can reach past the advance, as a slanted last letter does, so the rightmost
            // pixel is tracked apart from the pen.
            right = std::max(right, static_cast<int>(std::floor(x)) + x1);
            x += static_cast<float>(advance) * scale;
        }
        // A line wider than 4096 pixels is cut at the right by the bounds checks below.
        const int w = std::clamp(std::max(static_cast<int>(std::ceil(x)), right), 1, 4096);
        const int h = std::max(1, ascent - descent);
        std::vector<unsigned char> cover(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        std::vector<unsigned char> glyph;
        for (std::size_t k = 0; k < glyphs.size(); ++k) {
            const float shift = pen[k] - std::floor(pen[k]);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&info_, glyphs[k], scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0;
            const int gh = y1 - y0;
            if (gw <= 0 || gh <= 0) {
                continue; // a space
            }
            glyph.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
            stbtt_MakeGlyphBitmapSubpixel(&info_, glyph.data(), gw, gh, gw, scale, scale, shift, 0.0f,
                                          glyphs[k]);
            const int ox = static_cast<int>(std::floor(pen[k])) + x0;
            // y0 counts from the baseline and is negative above it: with an ascent of 30, a y0 of
            // -20 starts at row 10.
            const int oy = ascent + y0;
            for (int gy = 0; gy < gh; ++gy) {
                const int ty = oy + gy;
                if (ty < 0 || ty >= h) {
                    continue;
                }
                for (int gx = 0; gx < gw; ++gx) {
                    const int tx = ox + gx;
                    if (tx < 0 || tx >= w) {
                        continue;
                    }
                    unsigned char& c = cover[static_cast<std::size_t>(ty) * static_cast<std::size_t>(w) +
                                             static_cast<std::size_t>(tx)];
                    // Boxes of neighbouring glyphs can overlap; the larger coverage wins, so an
                    // empty corner does not erase earlier ink.
                    c = std::max(c, glyph[static_cast<std::size_t>(gy) * static_cast<std::size_t>(gw) +
                                          static_cast<std::size_t>(gx)]);
                }
            }
        }
        out.width = w;
        out.height = h;
        out.rgba.resize(cover.size() * 4);
        for (std::size_t p = 0; p < cover.size(); ++p) {
            out.rgba[p * 4] = out.rgba[p * 4 + 1] = out.rgba[p * 4 + 2] = 255;
            out.rgba[p * 4 + 3] = cover[p];
        }
        return true;
    }

private:
    std::vector<unsigned char> data_; // the font file, read by stb_truetype in place
    // Keeps a pointer into data_, which must therefore not change or move after the constructor.
    stbtt_fontinfo info_{};
    bool ok_ = false;
    int ascent_ = 0;
    int descent_ = 0;
    int gap_ = 0;
};

} // namespace

// A font that fails to load still gives an object, not null; the failure shows when draw returns
// false.
std::unique_ptr<FontRaster> openFont(const std::string& fontPath) {
    return std::make_unique<StbFont>(fontPath);
}

} // namespace desktop
