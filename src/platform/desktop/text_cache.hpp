#pragma once

#include <SDL_ttf.h>
#include <map>
#include <string>
#include <tuple>

namespace desktop {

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

    bool ok() const { return !fonts_.empty() || fontPath_.size() > 0; }
    const Entry* get(const std::string& text, int pixelSize);
    // Drops textures not used for a while.
    void endFrame();

private:
    TTF_Font* font(int size);
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, Entry> entries_;
    std::uint64_t frame_ = 0;
};

} // namespace desktop
