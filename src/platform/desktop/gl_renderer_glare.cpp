#include "engine/draw_list.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gl_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

// Bloom: the light of signs, lamps and blows spilling past their edges, as a lens sees it. Drawn
// as soft discs of added light over the street picture, one for each bright thing in view, which
// costs a few quads where a blurred copy of the picture would cost the software GL a frame's worth
// of pixels again.
namespace desktop {

namespace {

struct Source {
    eng::Vec3 at;
    eng::Vec2 reach; // half its width and height, metres
    eng::Vec3 color;
    float strength; // 0..1
};

Source round(eng::Vec3 at, float radius, eng::Vec3 color, float strength) {
    return {at, eng::Vec2{radius}, color, strength};
}

// The most a frame draws: the brightest first.
constexpr std::size_t kMostSources = 40;

float brightness(eng::Vec3 c) {
    return std::max({c.x, c.y, c.z});
}

void propSources(const eng::DrawList& list, std::vector<Source>& out) {
    for (const eng::DrawProp& p : list.props) {
        const float b = brightness(p.glow);
        // Pools of light on the ground and faint windows give none.
        if (b < 0.25f || p.kind == eng::PropKind::Glow) {
            continue;
        }
        // A sign or a lamp glows wide round its own shape; a lit window only a little.
        const bool sign = b > 1.25f || p.kind == eng::PropKind::Lamp;
        const float extent = std::max({p.size.x, p.size.y, p.size.z});
        const float pad = sign ? std::clamp(extent * 1.5f, 0.35f, 1.3f) : 0.45f;
        const eng::Vec2 reach{std::min(p.size.x * 0.5f + pad, 3.0f), std::min(p.size.y * 0.5f + pad, 3.0f)};
        out.push_back({p.center, reach, p.glow / b, std::min(1.0f, b) * (sign ? 0.85f : 0.3f)});
    }
}

void effectSources(const eng::DrawList& list, std::vector<Source>& out) {
    for (const eng::DrawEffect& fx : list.effects) {
        const float s = fx.strength;
        switch (fx.kind) {
        case eng::EffectKind::Spark:
            out.push_back(round(fx.at, 0.7f * s, {1.0f, 0.8f, 0.4f},
                                std::clamp(1.0f - fx.age / 0.15f, 0.0f, 1.0f) * 0.7f * s));
            break;
        case eng::EffectKind::Guard:
            out.push_back(
                round(fx.at, 0.9f, {0.4f, 0.75f, 1.0f}, std::clamp(1.0f - fx.age / 0.25f, 0.0f, 1.0f) * s));
            break;
        case eng::EffectKind::Streak:
        case eng::EffectKind::Ring:
            out.push_back(round(fx.at, 1.0f * s, {1.0f, 0.95f, 0.8f},
                                std::clamp(1.0f - fx.age / 0.12f, 0.0f, 1.0f) * 0.8f * s));
            break;
        case eng::EffectKind::ReviveGlow:
            out.push_back(round(fx.at + eng::Vec3{0.0f, 1.0f, 0.0f}, 1.4f, {1.0f, 0.85f, 0.4f},
                                0.6f * std::clamp(1.0f - fx.age / 1.2f, 0.0f, 1.0f)));
            break;
        case eng::EffectKind::Glint:
            out.push_back(round(fx.at, 0.5f, {1.0f, 1.0f, 0.85f},
                                fx.age < 0.3f ? std::sin(fx.age / 0.3f * 3.14159f) : 0.0f));
            break;
        case eng::EffectKind::Dust:
        case eng::EffectKind::Debris:
            break;
        }
    }
}

} // namespace

unsigned GlRenderer::haloTexture() {
    if (halo_) {
        return halo_;
    }
    // A disc of white whose alpha falls off softly to nothing at its rim.
    constexpr int kSide = 32;
    std::vector<unsigned char> px(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
            const float k = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            unsigned char* p = &px[static_cast<std::size_t>((y * kSide + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // Brightest at its heart and a long soft tail, as light scattered in a lens falls off.
            p[3] = static_cast<unsigned char>(
                std::lround(255.0f * k * k * (0.35f + 0.65f * k) + 90.0f * k * (1.0f - k)));
        }
    }
    glGenTextures(1, &halo_);
    glBindTexture(GL_TEXTURE_2D, halo_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return halo_;
}

void GlRenderer::drawGlare(const eng::DrawList& list) {
    std::vector<Source> sources;
    propSources(list, sources);
    effectSources(list, sources);
    const float focal = 1.0f / std::tan(list.camera.fovDegrees * 0.5f * 3.14159265f / 180.0f);
    struct Placed {
        eng::Vec2 center;
        eng::Vec2 reach;
        eng::Vec4 color;
    };
    // Where people stand in the picture: a light behind one is hidden by them, and so is its glow.
    struct Standing {
        eng::Vec2 min, max;
        float depth;
    };
    std::vector<Standing> people;
    for (const eng::DrawUnit& u : list.units) {
        const eng::Vec4 feet = viewProj_ * eng::Vec4(u.feet, 1.0f);
        const eng::Vec4 crown = viewProj_ * eng::Vec4(u.feet + eng::Vec3{0.0f, u.look.height, 0.0f}, 1.0f);
        if (feet.w <= 0.1f || crown.w <= 0.1f) {
            continue;
        }
        const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        const float half = 0.3f * u.look.height * focal / (feet.w * aspect);
        const eng::Vec2 a{feet.x / feet.w, feet.y / feet.w};
        const eng::Vec2 b{crown.x / crown.w, crown.y / crown.w};
        people.push_back(
            {glm::min(a, b) - eng::Vec2{half, 0.0f}, glm::max(a, b) + eng::Vec2{half, 0.0f}, feet.w});
    }
    const auto hidden = [&](eng::Vec2 ndc, float depth) {
        return std::any_of(people.begin(), people.end(), [&](const Standing& p) {
            return p.depth < depth && ndc.x > p.min.x && ndc.x < p.max.x && ndc.y > p.min.y &&
                   ndc.y < p.max.y;
        });
    };
    std::vector<Placed> placed;
    for (const Source& s : sources) {
        const eng::Vec4 clip = viewProj_ * eng::Vec4(s.at, 1.0f);
        if (clip.w <= 0.1f || s.strength <= 0.01f) {
            continue;
        }
        const eng::Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
        if (std::fabs(ndc.x) > 1.2f || std::fabs(ndc.y) > 1.2f || hidden(ndc, clip.w - 0.3f)) {
            continue;
        }
        // Window pixels to canvas units, as the canvas's quads are placed.
        const eng::Vec2 pixel{(ndc.x * 0.5f + 0.5f) * static_cast<float>(width_),
                              (0.5f - ndc.y * 0.5f) * static_cast<float>(height_)};
        const eng::Vec2 r = s.reach * (focal * 0.5f * static_cast<float>(height_) / clip.w);
        placed.push_back({(pixel - offset_) / scale_, r / scale_, {s.color, s.strength * 0.9f}});
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.color.w > b.color.w; });
    if (placed.size() > kMostSources) {
        placed.resize(kMostSources);
    }
    const unsigned halo = haloTexture();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (const Placed& p : placed) {
        quad(p.center - p.reach, p.center + p.reach, p.color, halo);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace desktop
