#pragma once

#include "engine/game_hooks.hpp"
#include "platform/desktop/gl_renderer.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace web {

// One step of a page's picture: the canvas's own pixels a CSS pixel (its backing store, which
// the browser scales up to the device's pixels; the HUD and its text are drawn at this density)
// and the street inside it (its scale a fraction of the canvas's pixels).
struct PictureStep {
    double canvas = 1.0;
    desktop::GlRenderer::Quality street;
    friend bool operator==(const PictureStep&, const PictureStep&) = default;
};

// The steps Automatic picture quality moves along on a page, best first, and the one it starts
// at. A phone's screen has several device pixels to each CSS pixel (three on many): the street is
// drawn below that density and scaled up first, then the canvas itself, HUD and text with it
// (a little softer, still readable), down to one pixel a CSS pixel, what the same page costs at
// density 1. The canvas starts at no more than 2 pixels a CSS pixel; a GPU may earn its way up
// to the device's own density when its frames allow. A software GL keeps the street and the
// canvas at one pixel a CSS pixel at most.
struct PictureLadder {
    std::vector<PictureStep> steps;
    std::size_t start = 0;
    // The streets of the steps, in order, for the quality governor.
    std::vector<desktop::GlRenderer::Quality> streets() const;
};
PictureLadder pictureLadder(std::string_view renderer, double pixelRatio);

// The canvas's pixels a CSS pixel for a picture the player chose: High the device's own, the
// others at most 2 (Low 1.5).
double presetDensity(eng::PictureQuality preset, double pixelRatio);

// Whether the browser's GL renderer is software (its own, or the system's).
bool softwareGl(std::string_view renderer);

// The time a frame has on a page: the frame-rate cap's period (`cap` frames a second, 0 for
// none), never less than the display's own frame interval, which no page outruns (taken as no
// longer than a 50 Hz display's: a slow page's display frames come as late as its own).
double frameBudget(int cap, double displayInterval);

} // namespace web
