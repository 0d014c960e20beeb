#include "platform/web/picture_ladder.hpp"

#include <algorithm>
#include <cmath>

namespace web {

namespace {
// The renderer draws the street at no less than a quarter of the canvas's pixels a side.
constexpr float kLeast = 0.25f;

// Steps held at the renderer's least can come out alike: a step that draws no less than the one
// above it would only cost a window of slow frames.
std::vector<desktop::GlRenderer::Quality> eachLess(const std::vector<desktop::GlRenderer::Quality>& steps) {
    std::vector<desktop::GlRenderer::Quality> out;
    for (const auto& q : steps) {
        const bool less = out.empty() || q.scale < out.back().scale || q.msaa < out.back().msaa ||
                          (out.back().shadows && !q.shadows);
        if (less) {
            out.push_back(q);
        }
    }
    return out;
}
} // namespace

bool softwareGl(std::string_view renderer) {
    for (std::string_view soft : {"SwiftShader", "llvmpipe", "softpipe", "Software"}) {
        if (renderer.find(soft) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::vector<desktop::GlRenderer::Quality> pictureLadder(std::string_view renderer, double pixelRatio) {
    using Quality = desktop::GlRenderer::Quality;
    // Browsers report 1 to about 4; zoomed pages report fractions, which draw as density 1.
    const double ratio = std::isfinite(pixelRatio) ? std::clamp(pixelRatio, 1.0, 4.0) : 1.0;
    const auto atDensity = [ratio](double density, bool shadows) {
        return Quality{std::clamp(static_cast<float>(density / ratio), kLeast, 1.0f),
                       0,
                       shadows,
                       shadows,
                       shadows,
                       shadows};
    };
    const bool software = softwareGl(renderer);
    // The desktop's steps hold at about one street pixel a CSS pixel: a software GL keeps them
    // at that density, and so does a GPU on a screen of little more.
    std::vector<Quality> steps = desktop::GlRenderer::qualityLadder(software ? "Software" : renderer);
    if (software) {
        for (Quality& q : steps) {
            q.scale = std::max(kLeast, static_cast<float>(q.scale / ratio));
        }
        return eachLess(steps);
    }
    if (ratio <= 1.5) {
        return steps;
    }
    // A dense screen: multisampling buys nothing its pixels do not already give.
    steps = {atDensity(ratio, true)};
    for (double density : {2.0, 1.5}) {
        if (density < ratio - 0.01) {
            steps.push_back(atDensity(density, true));
        }
    }
    steps.push_back(atDensity(1.0, true));
    steps.push_back(atDensity(0.75, false));
    return eachLess(steps);
}

double frameBudget(int cap, double displayInterval) {
    const double display =
        std::isfinite(displayInterval) && displayInterval > 0.0 ? displayInterval : 1.0 / 60.0;
    return cap > 0 ? std::max(1.0 / cap, display) : display;
}

} // namespace web
