#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"

#include <cstdlib>
#include <string_view>

// Where the street is drawn when the quality asks for fewer pixels or for multisampling, and
// how the quality is chosen.
namespace desktop {

bool GlRenderer::target(int w, int h, int samples) {
    if (fbo_ && targetW_ == w && targetH_ == h && targetSamples_ == samples) {
        return true;
    }
    dropTarget();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &fboColor_);
    glGenRenderbuffers(1, &fboDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, fboColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        dropTarget();
        return false;
    }
    targetW_ = w;
    targetH_ = h;
    targetSamples_ = samples;
    return true;
}

void GlRenderer::dropTarget() {
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &fboColor_);
        glDeleteRenderbuffers(1, &fboDepth_);
    }
    fbo_ = fboColor_ = fboDepth_ = 0;
    targetW_ = targetH_ = targetSamples_ = -1;
}

GlRenderer::Quality GlRenderer::automaticQuality(std::string_view renderer, const char* asked) {
    const std::string_view a = asked ? asked : "";
    if (a == "low") {
        return {0.6f, 0, false};
    }
    if (a == "medium") {
        return {0.8f, 0, true};
    }
    if (a == "high") {
        return {1.0f, 4, true};
    }
    // A software renderer keeps its frame rate with fewer street pixels; a GPU gets 4x MSAA.
    const bool software = renderer.find("llvmpipe") != std::string_view::npos ||
                          renderer.find("softpipe") != std::string_view::npos ||
                          renderer.find("Software") != std::string_view::npos;
    return software ? Quality{0.75f, 0, true} : Quality{1.0f, 4, true};
}

void GlRenderer::choose(eng::PictureQuality preset) {
    switch (preset) {
    case eng::PictureQuality::Low:
        quality_ = automaticQuality(rendererName_, "low");
        break;
    case eng::PictureQuality::Medium:
        quality_ = automaticQuality(rendererName_, "medium");
        break;
    case eng::PictureQuality::High:
        quality_ = automaticQuality(rendererName_, "high");
        break;
    case eng::PictureQuality::Automatic:
        quality_ = automaticQuality(rendererName_, std::getenv("KESTRUNE_QUALITY"));
        break;
    }
}

} // namespace desktop
