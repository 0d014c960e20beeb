#pragma once

#include "platform/desktop/gl_renderer.hpp"

#include <string_view>
#include <vector>

namespace web {

// The steps Automatic picture quality moves along on a page, best first. A phone's canvas has
// several device pixels to each CSS pixel (three on many): its street may be drawn below that
// density and scaled up, while the HUD and its text are drawn over it at the device's own
// pixels, sharp. A software GL starts at one street pixel a CSS pixel, as many as the same page
// at density 1 draws; a GPU starts at the device's density and earns its way down.
std::vector<desktop::GlRenderer::Quality> pictureLadder(std::string_view renderer, double pixelRatio);

// Whether the browser's GL renderer is software (its own, or the system's).
bool softwareGl(std::string_view renderer);

// The time a frame has on a page: the frame-rate cap's period (`cap` frames a second, 0 for
// none), never less than the display's own frame interval, which no page outruns.
double frameBudget(int cap, double displayInterval);

} // namespace web
