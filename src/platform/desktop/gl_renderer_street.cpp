/*
 * Builds crates, blow effects, rain and foreground props out of plain boxes handed to box(), and
 * the sky out of flat quads. Positions, sizes and fades are worked out afresh from the draw list's
 * values, such as an effect's age and strength or the clock, with the loop index standing in for
 * chance, so the same input gives the same picture and no particle is stored between frames.
 * Shared state (surface_, the glow, the canvas offset and scale, the GL depth and blend settings)
 * is set for one piece of work and put back after it. The sky relies on the depth the street has
 * already written, so it has to follow the street.
 */
#include "engine/draw_list.hpp"
#include "engine/ui.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

// The street's own things: crates, their boards, effects, rain and the sky.
namespace desktop {

void GlRenderer::crate(const eng::DrawProp& m) {
    // Boards, and darker battens along every edge.
    surface_ = static_cast<int>(eng::Surface::Wood);
    // Shrunk a little so the battens stand proud: on a crate 1 wide the boards end 0.48 from the
    // middle, while a batten spans 0.44 to 0.56.
    box(viewProj_, m.center, m.size * 0.96f, m.color);
    // Back to 0 before the battens, so the wood surface is set for the boards' box alone.
    surface_ = 0;
    const eng::Vec4 batten{m.color.x * 0.6f, m.color.y * 0.55f, m.color.z * 0.5f, m.color.w};
    const eng::Vec3 h = m.size * 0.5f;
    const float t = 0.12f;
    // Each pair of signs picks one edge along each axis, so four pairs times three boxes make the
    // twelve edges.
    for (float a : {-1.0f, 1.0f}) {
        for (float b : {-1.0f, 1.0f}) {
            box(viewProj_, m.center + eng::Vec3{a * h.x, b * h.y, 0}, {t, t, m.size.z}, batten);
            box(viewProj_, m.center + eng::Vec3{a * h.x, 0, b * h.z}, {t, m.size.y, t}, batten);
            box(viewProj_, m.center + eng::Vec3{0, a * h.y, b * h.z}, {m.size.x, t, t}, batten);
        }
    }
    // A diagonal brace across the face the camera sees.
    box(viewProj_, m.center + eng::Vec3{0, 0, h.z}, {m.size.x * 1.25f, t * 0.8f, 0.03f}, batten, 0.0f, 0.78f,
        m.center + eng::Vec3{0, 0, h.z});
}

// The angle takes in center.x so that crates broken at different places along the street scatter
// differently. The prop's own height cancels out of the sum for y: the boards lie at 0.06, 0.08 or
// 0.10 above zero wherever the center was, the i % 3 keeping overlapping boards off one level.
void GlRenderer::pieces(const eng::DrawProp& m) {
    // A broken crate: its boards scattered, each its own way, the same every frame.
    const eng::Vec4 c = m.color;
    for (int i = 0; i < 7; ++i) {
        const float fi = static_cast<float>(i);
        const float a = fi * 2.39996f + m.center.x;
        const float r = 0.25f + 0.08f * fi;
        const eng::Vec3 at =
            m.center + eng::Vec3{std::cos(a) * r,
                                 0.04f + 0.02f * static_cast<float>(i % 3) - m.center.y + 0.02f,
                                 std::sin(a) * r};
        box(viewProj_, at, {0.75f - 0.05f * fi, 0.05f, 0.14f}, c * (0.8f + 0.04f * fi), a, 0.0f, at);
    }
}

void GlRenderer::streaks(const eng::DrawEffect& fx) {
    // Long thin lines shot out of the blow and gone in a few frames: the weight of it.
    const float k = std::clamp(fx.age / 0.16f, 0.0f, 1.0f);
    if (k >= 1.0f) {
        return;
    }
    const float s = fx.strength;
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) * 0.9f + 0.2f;
        const eng::Vec3 d{std::cos(a), std::sin(a) * 0.8f, 0.0f};
        // At strength 1 a streak grows from 0.35 to 1.25 long. Its middle moves out by 0.6 of
        // that, more than half, so the line seems to leave the blow instead of being centred on
        // it.
        const float len = (0.35f + 0.9f * k) * s;
        const eng::Vec3 at = fx.at + d * (0.15f + len * 0.6f);
        box(viewProj_, at, {len, 0.025f + 0.02f * s, 0.02f},
            {1.0f, 0.97f, 0.85f, (1.0f - k) * (0.4f + 0.6f * s)}, 0.0f, std::atan2(d.y, d.x), at);
    }
}

void GlRenderer::debris(const eng::DrawEffect& fx) {
    // A crate's splinters thrown up and out, tumbling, falling back to the street.
    const float t = fx.age;
    // Full until 0.6 s, half at 0.75 s, gone at 0.9 s.
    const float fade = std::clamp(1.0f - (t - 0.6f) / 0.3f, 0.0f, 1.0f);
    const float s = fx.strength;
    for (int i = 0; i < 12; ++i) {
        const float fi = static_cast<float>(i);
        const float a = fi * 0.5236f + 0.2f;
        const eng::Vec3 v{std::cos(a) * (1.2f + 0.15f * std::fmod(fi * 1.7f, 3.0f)),
                          2.6f + 0.4f * std::sin(fi * 2.1f), std::sin(a) * 0.9f};
        // Thrown motion worked straight from the age: 4.9 is half of gravity's 9.8. Strength
        // scales the whole path, not the speed alone, so a weaker burst is the same shape made
        // smaller; the clamp below then rests splinters on the street.
        eng::Vec3 at = fx.at + (v * t - eng::Vec3{0.0f, 4.9f * t * t, 0.0f}) * s;
        at.y = std::max(at.y, 0.05f);
        const eng::Vec3 size =
            (i % 3 == 0 ? eng::Vec3{0.22f, 0.05f, 0.06f} : eng::Vec3{0.12f, 0.04f, 0.05f}) * s;
        const eng::Vec4 wood =
            i % 2 ? eng::Vec4{0.55f, 0.38f, 0.2f, fade} : eng::Vec4{0.42f, 0.28f, 0.14f, fade};
        box(viewProj_, at, size, wood, fi + t * 9.0f, t * 11.0f + fi, at);
    }
}

void GlRenderer::drawEffects(const eng::DrawList& list) {
    for (const eng::DrawEffect& fx : list.effects) {
        const eng::Vec3 p = fx.at;
        const float age = fx.age;
        switch (fx.kind) {
        case eng::EffectKind::Spark:
        case eng::EffectKind::Guard: {
            // Shards thrown out from the blow, fading as they go.
            const eng::Vec4 c = fx.kind == eng::EffectKind::Spark ? eng::Vec4{1.0f, 0.85f, 0.35f, 1.0f}
                                                                  : eng::Vec4{0.45f, 0.8f, 1.0f, 1.0f};
            // Both kinds move alike and differ only in colour. At strength 1 a shard goes from 0.1
            // to 0.6 out while its length shrinks from 0.26 to 0.04.
            const float k = std::clamp(age / 0.3f, 0.0f, 1.0f);
            const float s = fx.strength;
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * 0.785f + 0.3f;
                const eng::Vec3 d{std::cos(a), std::sin(a), 0.3f * std::sin(a * 3.0f)};
                box(viewProj_, p + d * (0.1f + 0.5f * k * s),
                    {(0.22f * (1.0f - k) + 0.04f) * s, 0.04f, 0.04f}, {c.x, c.y, c.z, (1.0f - k) * s}, 0.0f,
                    a, p + d * (0.1f + 0.5f * k * s));
            }
            break;
        }
        case eng::EffectKind::Dust: {
            const float k = std::clamp(age / 0.4f, 0.0f, 1.0f);
            for (int i = 0; i < 6; ++i) {
                const float a = static_cast<float>(i) * 1.047f;
                // The rise grows with k and is then multiplied by the growing reach, so a puff
                // climbs slowly at first: 0.04 up at the start, 0.4 at the end.
                const eng::Vec3 d{std::cos(a), 0.2f + 0.3f * k, std::sin(a) * 0.5f};
                box(viewProj_, p + d * (0.2f + 0.6f * k), eng::Vec3{0.22f + 0.3f * k},
                    {0.7f, 0.65f, 0.55f, 0.4f * (1.0f - k)});
            }
            break;
        }
        case eng::EffectKind::Ring: {
            // A ring that opens round the heavy blow.
            const float k = std::clamp(age / 0.35f, 0.0f, 1.0f);
            if (k >= 1.0f) {
                break;
            }
            const float r = 0.3f + 1.4f * k;
            for (int i = 0; i < 16; ++i) {
                const float a = static_cast<float>(i) * 0.3927f;
                // Full radius in height but only 0.4 and 0.3 of it in x and z, which makes an
                // upright oval turned partly towards the depth of the street.
                const eng::Vec3 at =
                    p + eng::Vec3{std::cos(a) * r * 0.4f, std::sin(a) * r, std::cos(a) * r * 0.3f};
                box(viewProj_, at, {0.08f, 0.35f * r * 0.4f, 0.08f},
                    {1.0f, 0.95f, 0.8f, 0.9f * (1.0f - k) * fx.strength}, 0.0f, a, at);
            }
            break;
        }
        case eng::EffectKind::Glint: {
            if (age < 0.3f) {
                // Half a sine wave: nothing at 0 s, widest at 0.15 s, nothing again at 0.3 s, for
                // both length and opacity.
                const float k = std::sin(age / 0.3f * 3.14159f);
                box(viewProj_, p, {0.35f * k, 0.04f, 0.04f}, {1.0f, 1.0f, 0.85f, k});
                box(viewProj_, p, {0.04f, 0.35f * k, 0.04f}, {1.0f, 1.0f, 0.85f, k});
            }
            break;
        }
        case eng::EffectKind::Streak:
            streaks(fx);
            break;
        case eng::EffectKind::Debris: // solid, with the street
            break;
        case eng::EffectKind::ReviveGlow: {
            const float k = std::clamp(age / 1.2f, 0.0f, 1.0f);
            for (int i = 0; i < 10; ++i) {
                const float a = static_cast<float>(i) * 0.628f + age * 3.0f;
                // The tenth of a turn between motes staggers their heights, and fmod sends one
                // that reaches the top back to the bottom. Mote 5 starts 1.2 up, and at 0.6 s (k =
                // 0.5) wraps to 0.2.
                const eng::Vec3 at =
                    p + eng::Vec3{std::cos(a) * 0.5f,
                                  0.2f + 2.0f * std::fmod(k + 0.1f * static_cast<float>(i), 1.0f),
                                  std::sin(a) * 0.5f};
                box(viewProj_, at, eng::Vec3{0.09f}, {1.0f, 0.85f, 0.35f, 0.8f * (1.0f - k)});
            }
            break;
        }
        }
    }
}

void GlRenderer::drawRain(const eng::DrawList& list) {
    if (list.scene.rain <= 0.0f || !quality_.rain) {
        return;
    }
    // Streaks falling through a box round the camera's view of the street.
    const int n = static_cast<int>(160.0f * list.scene.rain);
    // A streak's place is a function of its index and this time alone. It falls from 9 to -1 at 14
    // a second, so it starts again about every 0.7 s, and the index's share of the fmod keeps the
    // streaks from falling in one row.
    const float t = static_cast<float>(list.realSeconds);
    const eng::Vec3 eye = list.camera.eye;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        // Only x follows the eye, 12 to either side; z stays between -6 and 6 in the world.
        const float x = eye.x + std::fmod(fi * 7.31f, 24.0f) - 12.0f;
        const float z = std::fmod(fi * 3.17f, 12.0f) - 6.0f;
        const float y = 9.0f - std::fmod(t * 14.0f + fi * 1.93f, 10.0f);
        box(viewProj_, {x, y, z}, {0.015f, 0.45f, 0.015f}, {0.7f, 0.75f, 0.9f, 0.35f});
    }
}

void GlRenderer::drawForeground(const eng::DrawList& list) {
    // Never solid, so the fight behind shows through whatever the list asks.
    for (const eng::DrawProp& m : list.props) {
        if (m.kind == eng::PropKind::Foreground) {
            glow(m.glow);
            box(viewProj_, m.center, m.size, {m.color.x, m.color.y, m.color.z, std::min(m.color.w, 0.9f)});
        }
    }
    // The glow outlasts the loop, so it is cleared here lest later drawing take the last prop's.
    glow({0.0f, 0.0f, 0.0f});
    drawBatch(clear_);
}

void GlRenderer::drawSky(const eng::DrawList& list) {
    if (!list.scene.sky) {
        return;
    }
    // Opaque, pressed to the far plane and tested against what is already drawn, so that the
    // street in front hides it before it is shaded. (Drawn first over the whole picture instead,
    // it costs the software GL twice as much: every pixel written, where a hidden one is only
    // tested.)
    glDisable(GL_BLEND);
    gl::depthRange(1.0f, 1.0f);
    // With the depth pinned at 1, the default LESS would reject the sky even where the depth
    // buffer still holds its cleared 1; LEQUAL lets it through there and nowhere nearer.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    beginCanvas(static_cast<float>(width_), static_cast<float>(height_));
    // The bands are measured in whole-picture pixels, so any canvas offset or scale must be out of
    // the way while they are drawn.
    const eng::Vec2 saveOffset = offset_;
    const float saveScale = scale_;
    offset_ = {0.0f, 0.0f};
    scale_ = 1.0f;
    const int bands = 24;
    for (int i = 0; i < bands; ++i) {
        const float a = static_cast<float>(i) / bands;
        const float b = static_cast<float>(i + 1) / bands;
        // Taken at the band's middle; the power above 1 holds the top colour longer, so halfway
        // down the mix is only about 0.38.
        const eng::Vec3 c = glm::mix(list.scene.skyTop, list.scene.skyBottom, std::pow(0.5f * (a + b), 1.4f));
        // One pixel taller than its share, so rounding leaves no gap between bands; the next band
        // covers the overlap.
        quad({0.0f, a * static_cast<float>(height_)},
             {static_cast<float>(width_), b * static_cast<float>(height_) + 1.0f}, {c.x, c.y, c.z, 1.0f});
    }
    offset_ = saveOffset;
    scale_ = saveScale;
    // These are fixed values, not the ones found on entry, so a caller that had other depth or
    // blend settings must set them again.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    gl::depthRange(0.0f, 1.0f);
    glEnable(GL_BLEND);
}

} // namespace desktop
