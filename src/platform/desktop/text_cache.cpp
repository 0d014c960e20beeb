/*
 * Draws each pair of text and pixel size through the font raster and keeps the result as a GL
 * texture. get() stamps the entry it returns with the current frame number; endFrame() advances
 * that number and reads the stamps to choose which textures to delete. Both make GL calls, as does
 * the destructor, so the GL context has to be current for them.
 */
#include "platform/desktop/text_cache.hpp"

#include "platform/desktop/gl_api.hpp"

#include <algorithm>
#include <cstddef>

namespace desktop {

TextCache::TextCache(const std::string& fontPath) : raster_(openFont(fontPath)) {}

TextCache::~TextCache() {
    for (auto& [k, e] : entries_) {
        glDeleteTextures(1, &e.texture);
    }
}

const TextCache::Entry* TextCache::get(const std::string& text, int pixelSize) {
    if (text.empty()) {
        return nullptr;
    }
    // Clamped before the key is made, so requests for 300 and 200 pixels share one entry.
    const int size = std::max(6, std::min(pixelSize, 200));
    auto key = std::make_pair(text, size);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.usedFrame = frame_;
        return &it->second;
    }
    TextImage image;
    if (!raster_ || !raster_->draw(text, size, image) || image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        // Nothing is stored for a failed draw, so the next call tries again.
        return nullptr;
    }
    Entry e;
    e.width = image.width;
    e.height = image.height;
    e.usedFrame = frame_;
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Map nodes do not move, so the pointer holds until endFrame() erases the entry.
    return &entries_.emplace(key, e).first->second;
}

void TextCache::endFrame() {
    ++frame_;
    if (entries_.size() < 400) {
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used in frame 1000 goes once frame_ reaches 1121.
        if (frame_ - it->second.usedFrame > 120) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace desktop
