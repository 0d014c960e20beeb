#include "engine/draw_list.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"
#include "platform/desktop/session.hpp"
#include "platform/desktop/showcase_region.hpp"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <epoxy/glx.h>

// How the session presents a picture drawn again only round its people on show.
namespace desktop {

void Session::findPartPresent() {
    // Under X with GLX (the context current on an X display), a part of the back buffer can go
    // to the window without the rest.
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::strcmp(video, "x11") != 0 || offscreen_) {
        return;
    }
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable ||
        !epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) {
        return;
    }
    partPresent_ = [display, drawable](const PixelRect& r) {
        glXCopySubBufferMESA(display, drawable, r.x, r.y, r.w, r.h);
    };
}

bool Session::draw(eng::PictureChange change, int dw, int dh) {
    // When only the people on show move, just the pixels round them are drawn again. Where the
    // window system can present part of the picture, only that part goes to the window; else
    // the picture is kept beside the window's and the rest is copied back from it.
    const bool onShow =
        partPictures_ && std::any_of(picture_.next().units.begin(), picture_.next().units.end(),
                                     [](const eng::DrawUnit& u) { return u.onShow; });
    const bool keep = onShow && !partPresent_;
    // A street drawn smaller and blown up takes the scissor in its own pixels: drawn whole.
    const GlRenderer::Quality q = renderer_->quality();
    const bool fullSize = q.msaa > 1 || q.scale >= 0.999f;
    std::optional<PixelRect> region;
    if (onShow && fullSize && (partPresent_ || (keptValid_ && keptW_ == dw && keptH_ == dh)) &&
        change == eng::PictureChange::OnShowMotion) {
        region = showcaseRegion(picture_.next(), picture_.shown(), GlRenderer::groundShadow(), dw, dh);
    }
    if (!region) {
        renderer_->render(picture_.next(), dw, dh);
        keptValid_ = keep && keepPicture(dw, dh, {0, 0, dw, dh});
        if (!keep) {
            dropKept();
        }
        return true;
    }
    if (!partPresent_) {
        copyKept(true, {0, 0, dw, dh});
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(region->x, region->y, region->w, region->h);
    if (region->w > 0 && region->h > 0) {
        // The canvas items elsewhere would draw nothing inside: each still costs a draw.
        // (The canvas is laid out from the window's top, the GL's pixels from its bottom.)
        const auto at = [&](int x, int y) {
            return renderer_->toCanvas({static_cast<float>(x), static_cast<float>(dh - y)});
        };
        const eng::Vec2 a = at(region->x, region->y + region->h);
        const eng::Vec2 b = at(region->x + region->w, region->y);
        *part_ = picture_.next();
        keepUiWithin(*part_, {glm::min(a, b), glm::max(a, b)});
        renderer_->render(*part_, dw, dh);
    }
    glDisable(GL_SCISSOR_TEST);
    ++partial_;
    if (partPresent_) {
        glFlush();
        partPresent_(*region);
        return false;
    }
    copyKept(false, *region);
    return true;
}

bool Session::keepPicture(int w, int h, PixelRect what) {
    if (!kept_ || keptW_ != w || keptH_ != h) {
        dropKept();
        glGenFramebuffers(1, &kept_);
        glGenRenderbuffers(1, &keptColor_);
        glBindFramebuffer(GL_FRAMEBUFFER, kept_);
        glBindRenderbuffer(GL_RENDERBUFFER, keptColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor_);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            dropKept();
            return false;
        }
        keptW_ = w;
        keptH_ = h;
    }
    copyKept(false, what);
    return true;
}

void Session::copyKept(bool toWindow, PixelRect r) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, toWindow ? kept_ : 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toWindow ? 0 : kept_);
    glBlitFramebuffer(r.x, r.y, r.x + r.w, r.y + r.h, r.x, r.y, r.x + r.w, r.y + r.h, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Session::dropKept() {
    if (kept_) {
        glDeleteFramebuffers(1, &kept_);
        glDeleteRenderbuffers(1, &keptColor_);
    }
    kept_ = keptColor_ = 0;
    keptW_ = keptH_ = -1;
    keptValid_ = false;
}

} // namespace desktop
