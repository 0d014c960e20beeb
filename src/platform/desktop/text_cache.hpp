#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

// A line of text in pixels: white, its coverage in alpha, rows from the top.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// One font file drawn at any pixel size by the platform's font library. A line is as tall as
// the font's ascent and descent, its baseline at the ascent.
class FontRaster {
public:
    virtual ~FontRaster() = default;
    // False when the text draws nothing or the font cannot be had.
    virtual bool draw(const std::string& utf8, int pixelSize, TextImage& out) = 0;
};

// The platform's font library on this font file (each platform defines it once).
std::unique_ptr<FontRaster> openFont(const std::string& fontPath);

// Text drawn once by the font library into a texture and kept while it is in use.
class TextCache {
public:
    struct Entry {
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        std::uint64_t usedFrame = 0;
    };

    explicit TextCache(const std::string& fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool ok() const { return raster_ != nullptr; }
    const Entry* get(const std::string& text, int pixelSize);
    // Drops textures not used for a while.
    void endFrame();

private:
    std::unique_ptr<FontRaster> raster_;
    std::map<std::pair<std::string, int>, Entry> entries_;
    std::uint64_t frame_ = 0;
};

} // namespace desktop
