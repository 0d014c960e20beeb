/*
 * Draws two timed overlays as plain rectangles and text: a banner that slides in and fades, and a
 * pulsing arrow cue. Neither keeps any state; position and opacity are worked out on each call
 * from the time passed in, so a caller simply draws again every frame.
 */
#include "app/banner.hpp"

#include "engine/ui.hpp"

#include <algorithm>
#include <cmath>

namespace app {

void drawBanner(const Banner& b, double now, eng::DrawList& out) {
    if (!b.showing(now)) {
        return;
    }
    const float t = static_cast<float>(now - b.shownAt);
    // In over a quarter second, out over the last half.
    const float in = std::clamp(t / 0.25f, 0.0f, 1.0f);
    // With 2.5 s in all, the fade is still 1 at 2.0 s, 0.5 at 2.25 s and 0 at the end.
    const float fade = std::clamp((b.seconds - t) / 0.5f, 0.0f, 1.0f);
    // Fast at first, then slowing: halfway in, ease is 0.75 and the slide has only 55 of its 220
    // units left.
    const float ease = 1.0f - (1.0f - in) * (1.0f - in);
    const float slide = (1.0f - ease) * -220.0f;
    const float w = eng::kCanvasWidth;
    // Just under the HUD's strip, above the fighters' heads.
    const float top = 124.0f;
    const float bottom = b.subtitle.empty() ? 196.0f : 222.0f;
    const eng::Vec4 band{0.04f, 0.04f, 0.07f, 0.78f * fade};
    out.fill({{0.0f, top}, {w, bottom}}, band);
    eng::Vec4 accent = b.accent;
    accent.w *= fade;
    out.fill({{slide, top - 6.0f}, {w * 0.62f + slide, top}}, accent);
    // The slide is negated here and for the subtitle, so they come in from the right while the
    // title and upper stripe come from the left.
    out.fill({{w * 0.38f - slide, bottom}, {w - slide, bottom + 6.0f}}, accent);
    out.write(b.title, {{slide, top + 6.0f}, {w + slide, top + 66.0f}}, 46.0f, {1.0f, 1.0f, 1.0f, fade});
    if (!b.subtitle.empty()) {
        out.write(b.subtitle, {{-slide, top + 64.0f}, {w - slide, bottom - 4.0f}}, 26.0f,
                  {accent.x, accent.y, accent.z, fade});
    }
}

void drawGoCue(float towards, double now, eng::DrawList& out) {
    // Swings between 0 and 1 about once a second.
    const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(now * 6.0));
    const float dir = towards < 0.0f ? -1.0f : 1.0f;
    // On the side the fight goes on, nudging that way as it pulses.
    const float cx = eng::kCanvasWidth * 0.5f + dir * (360.0f + 14.0f * pulse);
    const float cy = 420.0f;
    const eng::Vec4 ink{1.0f, 0.82f, 0.2f, 0.75f + 0.25f * pulse};
    const eng::Vec4 shade{0.0f, 0.0f, 0.0f, 0.55f};
    // The shadow goes first, 4 units down and right, so that the bright text covers it.
    out.write(kGoCue, {{cx - 110.0f + 4.0f, cy - 50.0f + 4.0f}, {cx + 110.0f + 4.0f, cy + 30.0f + 4.0f}},
              80.0f, shade);
    out.write(kGoCue, {{cx - 110.0f, cy - 50.0f}, {cx + 110.0f, cy + 30.0f}}, 80.0f, ink);
    // The arrow under it: a shaft and a head stepped down to its point.
    const float ay = cy + 58.0f;
    const float base = cx - dir * 80.0f;
    const float tip = cx + dir * 90.0f;
    const float neck = tip - dir * 46.0f;
    // Pointing left puts the neck at a smaller x than the base, so min and max keep the
    // rectangle's left edge first.
    out.fill({{std::min(base, neck), ay - 9.0f}, {std::max(base, neck), ay + 9.0f}}, ink);
    for (int i = 0; i < 12; ++i) {
        const float k = static_cast<float>(i) / 12.0f;
        const float x0 = neck + dir * 46.0f * k;
        const float x1 = neck + dir * 46.0f * (k + 1.0f / 12.0f);
        // Twelve strips shrink from a half height of 30 at the neck to 2.5 at the tip.
        const float half = 30.0f * (1.0f - k);
        out.fill({{std::min(x0, x1), ay - half}, {std::max(x0, x1), ay + half}}, ink);
    }
}

} // namespace app
