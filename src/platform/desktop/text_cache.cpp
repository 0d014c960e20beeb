#include "platform/desktop/text_cache.hpp"

#include <epoxy/gl.h>

namespace desktop {

TextCache::TextCache(const std::string& fontPath) : fontPath_(fontPath) {}

TextCache::~TextCache() {
    for (auto& [k, e] : entries_) {
        glDeleteTextures(1, &e.texture);
    }
    for (auto& [s, f] : fonts_) {
        TTF_CloseFont(f);
    }
}

TTF_Font* TextCache::font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    fonts_[size] = f;
    return f;
}

const TextCache::Entry* TextCache::get(const std::string& text, int pixelSize) {
    if (text.empty()) {
        return nullptr;
    }
    const int size = std::max(6, std::min(pixelSize, 200));
    auto key = std::make_pair(text, size);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.usedFrame = frame_;
        return &it->second;
    }
    TTF_Font* f = font(size);
    if (!f) {
        return nullptr;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) {
        return nullptr;
    }
    Entry e;
    e.width = rgba->w;
    e.height = rgba->h;
    e.usedFrame = frame_;
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &entries_.emplace(key, e).first->second;
}

void TextCache::endFrame() {
    ++frame_;
    if (entries_.size() < 400) {
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.usedFrame > 120) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace desktop
