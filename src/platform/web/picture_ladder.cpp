#include "platform/web/picture_ladder.hpp"

#include <algorithm>
#include <cmath>

namespace web {

namespace {
using Quality = desktop::GlRenderer::Quality;

// The renderer draws the street at no less than a quarter of the canvas's pixels a side.
constexpr float kLeast = 0.25f;
// The canvas's own pixels a CSS pixel at most until the frames show they can be afforded: past
// 2 the eye hardly tells the HUD's text apart, and the pixels cost as much as the street's.
constexpr double kCanvasCap = 2.0;

// Browsers report 1 to about 4; zoomed pages report fractions, which draw as density 1.
double sane(double pixelRatio) {
    return std::isfinite(pixelRatio) ? std::clamp(pixelRatio, 1.0, 4.0) : 1.0;
}

// A street of `density` pixels a CSS pixel inside a canvas of `canvas`.
PictureStep at(double canvas, double density, Quality look) {
    look.scale = std::clamp(static_cast<float>(density / canvas), kLeast, 1.0f);
    return {canvas, look};
}

// Steps held at the renderer's least can come out alike: a step that draws no less than the one
// above it would only cost a window of slow frames.
bool drawsLess(const PictureStep& a, const PictureStep& b) {
    const double pixelsA = a.canvas * a.street.scale;
    const double pixelsB = b.canvas * b.street.scale;
    return b.canvas < a.canvas || pixelsB < pixelsA - 1e-6 || b.street.msaa < a.street.msaa ||
           (a.street.shadows && !b.street.shadows);
}

// The street's own steps, in its pixels a CSS pixel, best first, with the look of each.
struct StreetStep {
    double density;
    Quality look;
};

std::vector<StreetStep> streetSteps(std::string_view renderer, double ratio, double top) {
    std::vector<StreetStep> out;
    // The desktop's steps hold at about one street pixel a CSS pixel: a software GL keeps them at
    // that density, and so does a GPU on a screen of little more.
    const bool software = softwareGl(renderer);
    const std::vector<Quality> desktopSteps =
        desktop::GlRenderer::qualityLadder(software ? "Software" : renderer);
    if (software || ratio <= 1.5) {
        for (const Quality& q : desktopSteps) {
            out.push_back({q.scale * (software ? 1.0 : top), q});
        }
        return out;
    }
    // A dense screen on a GPU: multisampling buys nothing its pixels do not already give.
    const Quality full{1.0f, 0, true, true, true, true};
    out.push_back({top, full});
    for (double density : {1.5, 1.0}) {
        if (density < top - 0.01) {
            out.push_back({density, full});
        }
    }
    out.push_back({0.75, desktopSteps.back()});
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

std::vector<Quality> PictureLadder::streets() const {
    std::vector<Quality> out;
    out.reserve(steps.size());
    for (const PictureStep& s : steps) {
        out.push_back(s.street);
    }
    return out;
}

PictureLadder pictureLadder(std::string_view renderer, double pixelRatio) {
    const double ratio = sane(pixelRatio);
    // A software GL fills every pixel on the processor, the canvas's as the street's: it keeps the
    // canvas at one pixel a CSS pixel, what the same page costs at density 1.
    const double top = softwareGl(renderer) ? 1.0 : std::min(ratio, kCanvasCap);
    PictureLadder ladder;
    // A GPU's frames may earn the device's own density: the step above the one it starts at.
    if (!softwareGl(renderer) && ratio > top + 0.01) {
        ladder.steps.push_back({ratio, {1.0f, 0, true, true, true, true}});
        ladder.start = 1;
    }
    const std::vector<StreetStep> street = streetSteps(renderer, ratio, top);
    for (const StreetStep& s : street) {
        ladder.steps.push_back(at(top, s.density, s.look));
    }
    // The last rungs: the canvas itself, HUD and text with it, down to one pixel a CSS pixel.
    for (double canvas : {1.5, 1.0}) {
        if (canvas < top - 0.01) {
            ladder.steps.push_back(at(canvas, street.back().density, street.back().look));
        }
    }
    std::vector<PictureStep> kept;
    for (std::size_t i = 0; i < ladder.steps.size(); ++i) {
        if (kept.empty() || drawsLess(kept.back(), ladder.steps[i])) {
            kept.push_back(ladder.steps[i]);
        } else if (i <= ladder.start && ladder.start > 0) {
            --ladder.start;
        }
    }
    ladder.steps = std::move(kept);
    return ladder;
}

double presetDensity(eng::PictureQuality preset, double pixelRatio) {
    const double ratio = sane(pixelRatio);
    switch (preset) {
    case eng::PictureQuality::High:
        return ratio;
    case eng::PictureQuality::Low:
        return std::min(ratio, 1.5);
    case eng::PictureQuality::Medium:
    case eng::PictureQuality::Automatic:
        break;
    }
    return std::min(ratio, kCanvasCap);
}

double frameBudget(int cap, double displayInterval) {
    // A page whose own frames are slow gets the browser's display frames late, so its measure of
    // the display's interval grows with them: no display is taken as slower than 50 Hz, or a slow
    // page would set its own budget and never step down.
    constexpr double kSlowestDisplay = 1.0 / 50.0;
    const double display = std::isfinite(displayInterval) && displayInterval > 0.0
                               ? std::min(displayInterval, kSlowestDisplay)
                               : 1.0 / 60.0;
    return cap > 0 ? std::max(1.0 / cap, display) : display;
}

} // namespace web
