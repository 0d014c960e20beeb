/*
 * Implements the font raster with SDL_ttf. draw() takes the font opened for the pixel size,
 * renders the line in white, converts it to four bytes a pixel and copies it out without padding.
 * openFont() does not touch the file: the first draw at a size opens it, so a bad path shows as a
 * failed draw and not as a null raster.
 */
#include "platform/desktop/text_cache.hpp"

#include <SDL_ttf.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>

// The desktop's text: the font library that comes with the window's.
namespace desktop {

namespace {

class TtfFont final : public FontRaster {
public:
    explicit TtfFont(std::string path) : path_(std::move(path)) {}
    ~TtfFont() override {
        for (auto& [size, f] : fonts_) {
            if (f) {
                TTF_CloseFont(f);
            }
        }
    }
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    bool draw(const std::string& utf8, int pixelSize, TextImage& out) override {
        TTF_Font* f = font(pixelSize);
        if (!f) {
            return false;
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) {
            return false;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        // Freed before the conversion is checked, so that both outcomes release it.
        SDL_FreeSurface(s);
        if (!rgba) {
            return false;
        }
        out.width = rgba->w;
        out.height = rgba->h;
        const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
        out.rgba.resize(row * static_cast<std::size_t>(rgba->h));
        // A surface's pitch may be wider than its pixels, so the rows are copied one by one to
        // leave the padding out.
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(y),
                        static_cast<const unsigned char*>(rgba->pixels) +
                            static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y),
                        row);
        }
        SDL_FreeSurface(rgba);
        return true;
    }

private:
    TTF_Font* font(int size) {
        auto it = fonts_.find(size);
        if (it != fonts_.end()) {
            return it->second;
        }
        TTF_Font* f = TTF_OpenFont(path_.c_str(), size);
        // A failed open is stored as null too, so the file is not tried again at that size; draw()
        // and the destructor both check for it.
        fonts_[size] = f;
        return f;
    }

    std::string path_;
    std::map<int, TTF_Font*> fonts_;
};

} // namespace

std::unique_ptr<FontRaster> openFont(const std::string& fontPath) {
    return std::make_unique<TtfFont>(fontPath);
}

} // namespace desktop
