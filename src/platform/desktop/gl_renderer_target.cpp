#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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

namespace {

bool softwareRenderer(std::string_view renderer) {
    return renderer.find("llvmpipe") != std::string_view::npos ||
           renderer.find("softpipe") != std::string_view::npos ||
           renderer.find("Software") != std::string_view::npos;
}

} // namespace

GlRenderer::Quality GlRenderer::automaticQuality(std::string_view renderer, const char* asked) {
    const std::string_view a = asked ? asked : "";
    if (a == "low") {
        return {0.6f, 0, false, false, false, false, false, false};
    }
    if (a == "medium") {
        return {0.8f, 0, true, true};
    }
    if (a == "high") {
        Quality high{1.0f, 4, true, true};
        high.shadowMaps = true;
        return high;
    }
    return qualityLadder(renderer).front();
}

std::vector<GlRenderer::Quality> GlRenderer::qualityLadder(std::string_view renderer) {
    // A software renderer cannot afford multisampling (it costs several times the frame), and
    // a scaled street costs the blow-up to the window on top of its own pixels (about a screen
    // of textured pixels): a little less than the full picture costs more than the full
    // picture, so the step to fewer pixels is a big one. Before it, the crowd's coarser cut:
    // most of a crowd's triangles are its faces' and clothes' small parts, which cost a software
    // GL far more to set up than their few pixels do to fill.
    if (softwareRenderer(renderer)) {
        return {{1.0f, 0, true, true},
                {1.0f, 0, true, true, true, true, false},
                {0.6f, 0, true, true, true, true, false},
                {0.5f, 0, false, false, false, false, false, false}};
    }
    // The lowest step keeps the framing, the marks, the cues and the canvas, and none of the extras.
    return {{1.0f, 4, true, true},
            {1.0f, 0, true, true},
            {0.75f, 0, true, true},
            {0.6f, 0, false, false, false, false, false, false}};
}

std::vector<GlRenderer::Quality> GlRenderer::windowLadder(std::string_view renderer) {
    // The shadow maps cost a second drawing of the casters and a look-up in every lit pixel:
    // the first thing a frame over budget gives up, before the picture's size or the extras. A
    // software renderer never has them in Automatic (as it never has multisampling): they about
    // double its frame, so it could only start on them and give them up, and a still screen
    // (the menu's fighter on show, drawn a part at a time, which the governor does not count)
    // would keep paying for them.
    std::vector<Quality> ladder = qualityLadder(renderer);
    if (softwareRenderer(renderer)) {
        return ladder;
    }
    Quality best = ladder.front();
    best.shadowMaps = true;
    ladder.insert(ladder.begin(), best);
    return ladder;
}

void GlRenderer::choose(eng::PictureQuality preset) {
    governor_.reset();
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
    case eng::PictureQuality::Automatic: {
        const char* asked = std::getenv("KESTRUNE_QUALITY");
        quality_ = automaticQuality(rendererName_, asked);
        if (!asked || !*asked) {
            governor_ = std::make_unique<QualityGovernor>(windowLadder(rendererName_), 0);
            quality_ = governor_->quality();
        }
        break;
    }
    }
}

void GlRenderer::govern(std::vector<Quality> ladder) {
    governor_ = std::make_unique<QualityGovernor>(std::move(ladder), 0);
    quality_ = governor_->quality();
}

void GlRenderer::adapt(double seconds, double budget) {
    if (governor_ && governor_->presented(seconds, budget)) {
        quality_ = governor_->quality();
    }
}

int GlRenderer::automaticStep() const {
    return governor_ ? static_cast<int>(governor_->step()) : -1;
}

QualityGovernor::QualityGovernor(std::vector<Quality> ladder, std::size_t start)
    : ladder_(std::move(ladder)), wait_(ladder_.size(), kFirstWait) {
    if (ladder_.empty()) {
        ladder_.push_back(Quality{});
        wait_.push_back(kFirstWait);
    }
    step_ = std::min(start, ladder_.size() - 1);
    times_.reserve(kWindow);
}

void QualityGovernor::moveTo(std::size_t step) {
    step_ = step;
    // The frames timed at the old step say nothing of the new one.
    times_.clear();
    next_ = 0;
    calm_ = 0;
}

bool QualityGovernor::presented(double seconds, double budget) {
    if (!(seconds >= 0.0) || !(budget > 0.0)) {
        return false;
    }
    sinceUp_ = std::min(sinceUp_ + 1, kLongestWait);
    if (times_.size() < kWindow) {
        times_.push_back(seconds);
    } else {
        times_[next_] = seconds;
    }
    next_ = (next_ + 1) % kWindow;
    if (times_.size() < kWindow) {
        return false;
    }
    std::vector<double> sorted = times_;
    std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
    const double median = sorted[kWindow / 2];
    if (median > budget * 1.2) {
        if (step_ + 1 >= ladder_.size()) {
            return false;
        }
        // Up a step not long ago and missing already: that step waits twice as long next time.
        if (sinceUp_ < static_cast<int>(4 * kWindow)) {
            wait_[step_] = std::min(wait_[step_] * 2, kLongestWait);
        }
        moveTo(step_ + 1);
        return true;
    }
    calm_ = median <= budget * 1.05 ? calm_ + 1 : 0;
    if (step_ > 0 && calm_ >= wait_[step_ - 1]) {
        moveTo(step_ - 1);
        sinceUp_ = 0;
        return true;
    }
    return false;
}

} // namespace desktop
