#include "app/foreground.hpp"

#include "app/framing.hpp"
#include "app/street_parts.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using content::PropStyle;

// How far past the wide picture's sides pieces are still placed (a share of its width): an
// ultra-wide window (21:9) shows a sixth more each side.
constexpr float kWiderSides = 0.25f;

// The slice of the world just in front of the camera that the pieces stand in, and the view's
// extent in it.
struct Layer {
    const eng::DrawCamera& camera;
    const std::vector<KeptClear>& kept;
    eng::DrawList& out;
    float pitch = 0.0f;
    float halfFov = 0.35f;

    // The world heights of the picture's top and bottom edges `depth` metres ahead.
    float top(float depth) const { return camera.eye.y + depth * std::tan(pitch + halfFov); }
    float bottom(float depth) const { return camera.eye.y + depth * std::tan(pitch - halfFov); }
    float halfWidth(float depth) const {
        return depth * std::tan(halfFov) * kWidePicture * (1.0f + 2.0f * kWiderSides);
    }
    float zAt(float depth) const { return camera.eye.z - depth; }

    // One piece, faded where it passes over a person.
    void piece(eng::Vec3 center, eng::Vec3 size, eng::Vec4 color, eng::Vec3 glow = eng::Vec3{0.0f}) const {
        const std::optional<eng::Rect> r = boxInPicture(camera, center, size);
        // Judged in the wide picture; a wider window shows more at its sides, so those are kept.
        if (!r || r->max.x < -kWiderSides || r->min.x > 1.0f + kWiderSides || r->max.y < 0.0f ||
            r->min.y > 1.0f) {
            return;
        }
        float alpha = color.w;
        for (const KeptClear& k : kept) {
            const float gap = std::max({k.bounds.min.x - r->max.x, r->min.x - k.bounds.max.x,
                                        k.bounds.min.y - r->max.y, r->min.y - k.bounds.max.y});
            const float away = std::clamp(gap / 0.05f, 0.0f, 1.0f);
            alpha = std::min(alpha, k.most + (color.w - k.most) * away);
        }
        const float shown = color.w > 0.0f ? alpha / color.w : 0.0f;
        street::add(out, eng::PropKind::Foreground, center, size, {color.x, color.y, color.z, alpha},
                    glow * shown);
    }
};

// A number of the street's own for slot k of a kind of piece.
float slotDice(unsigned seed, int k, unsigned salt) {
    street::Dice dice{seed ^ (static_cast<unsigned>(k) * 2654435761u) ^ (salt * 40503u)};
    dice.next();
    return dice.next();
}

// The slots of `step` metres whose pieces may show `depth` metres ahead.
template <typename Each>
void slots(const Layer& l, float depth, float step, Each each) {
    const float half = l.halfWidth(depth) + step;
    const int first = static_cast<int>(std::floor((l.camera.eye.x - half) / step));
    const int last = static_cast<int>(std::ceil((l.camera.eye.x + half) / step));
    for (int k = first; k <= last; ++k) {
        each(k, static_cast<float>(k) * step);
    }
}

void post(const Layer& l, float x, float depth, float width, eng::Vec4 color) {
    const float lo = l.bottom(depth) - 0.5f;
    const float hi = l.top(depth) + 0.5f;
    l.piece({x, (lo + hi) * 0.5f, l.zAt(depth)}, {width, hi - lo, width}, color);
}

// A piece hanging from above the picture's top edge, `drop` metres below it.
void hanging(const Layer& l, float x, float depth, eng::Vec3 size, float drop, eng::Vec4 color,
             eng::Vec3 glow) {
    const float top = l.top(depth);
    // Below the HUD's strip along the top, above the people's heads.
    const float hang = drop + 0.14f * (top - l.bottom(depth));
    l.piece({x, top - hang - size.y * 0.5f, l.zAt(depth)}, size, color, glow);
    l.piece({x, top - hang * 0.5f + 0.25f, l.zAt(depth)}, {0.015f, hang + 0.5f, 0.015f},
            {0.05f, 0.05f, 0.06f, color.w * 0.8f});
}

// A railing along the picture's bottom edge: posts and a rail, below where the people stand.
void railing(const Layer& l, float depth, float step, eng::Vec4 color) {
    const float lo = l.bottom(depth);
    const float rail = lo + 0.1f * (l.top(depth) - lo);
    const float half = l.halfWidth(depth) + 1.0f;
    l.piece({l.camera.eye.x, rail, l.zAt(depth)}, {2.0f * half, 0.035f, 0.035f}, color);
    slots(l, depth, step, [&](int, float x) {
        l.piece({x, (lo + rail) * 0.5f - 0.2f, l.zAt(depth)}, {0.035f, rail - lo + 0.4f, 0.035f}, color);
    });
}

// Rain falling close by: long thin streaks past the lens.
void rainNear(const Layer& l, float strength, float t) {
    const int n = static_cast<int>(48.0f * strength);
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float depth = 1.4f + std::fmod(fi * 0.37f, 2.4f);
        const float half = l.halfWidth(depth);
        const float x = l.camera.eye.x - half + std::fmod(fi * 2.731f, 2.0f * half);
        const float span = l.top(depth) - l.bottom(depth) + 1.0f;
        const float y = l.top(depth) + 0.5f - std::fmod(t * 11.0f + fi * 1.37f, span);
        l.piece({x, y, l.zAt(depth)}, {0.012f, 0.55f, 0.012f}, {0.75f, 0.8f, 0.95f, 0.3f});
    }
}

// Paper or leaves blown across the picture, fluttering as they go.
void blown(const Layer& l, eng::Vec3 colour, int count, float speed, float t) {
    for (int i = 0; i < count; ++i) {
        const float fi = static_cast<float>(i);
        const float depth = 1.8f + 0.5f * fi;
        const float half = l.halfWidth(depth) + 0.5f;
        const float x =
            l.camera.eye.x + half - std::fmod(t * speed * (0.7f + 0.13f * fi) + fi * 3.1f, 2.0f * half);
        const float lo = l.bottom(depth);
        const float y = lo + (0.35f + 0.12f * std::fmod(fi, 3.0f)) * (l.top(depth) - lo) +
                        0.25f * std::sin(t * 1.9f + fi * 1.7f);
        const float flutter = t * (5.0f + fi) + fi;
        l.piece({x, y, l.zAt(depth)},
                {0.015f + 0.07f * std::fabs(std::cos(flutter)), 0.015f + 0.05f * std::fabs(std::sin(flutter)),
                 0.005f},
                {colour.x, colour.y, colour.z, 0.7f});
    }
}

void market(const Layer& l, unsigned seed, float t) {
    // Awning posts now and then, and strings of lanterns across the top.
    slots(l, 2.6f, 7.0f, [&](int k, float x) {
        if (slotDice(seed, k, 1) < 0.5f) {
            post(l, x + 2.0f * slotDice(seed, k, 2), 2.6f, 0.08f, {0.16f, 0.1f, 0.06f, 0.6f});
        }
    });
    const eng::Vec3 colours[] = {{1.0f, 0.45f, 0.2f}, {1.0f, 0.8f, 0.3f}, {0.9f, 0.25f, 0.3f}};
    slots(l, 3.2f, 1.1f, [&](int k, float x) {
        const eng::Vec3 c = colours[static_cast<std::size_t>(slotDice(seed, k, 3) * 2.99f)];
        const float sag = 0.12f + 0.1f * std::sin(static_cast<float>(k) * 0.9f);
        hanging(l, x, 3.2f, {0.1f, 0.13f, 0.1f}, sag, {c.x, c.y, c.z, 0.7f}, c * 0.7f);
    });
    blown(l, {0.8f, 0.5f, 0.2f}, 4, 1.6f, t);
}

void docks(const Layer& l, unsigned seed, float t) {
    // Bollards and their chain along the bottom, a crane's hook swinging down from the top.
    slots(l, 2.4f, 3.0f, [&](int, float x) {
        const float lo = l.bottom(2.4f);
        l.piece({x, lo + 0.02f, l.zAt(2.4f)}, {0.16f, 0.22f, 0.16f}, {0.08f, 0.08f, 0.09f, 0.7f});
        for (int link = 0; link < 5; ++link) {
            // The chain sags between its bollards.
            const float u = (static_cast<float>(link) + 0.5f) / 5.0f;
            l.piece({x + 3.0f * u, lo + 0.1f - 0.08f * std::sin(u * 3.14159f), l.zAt(2.4f)},
                    {0.62f, 0.02f, 0.02f}, {0.12f, 0.1f, 0.08f, 0.7f});
        }
    });
    slots(l, 3.0f, 11.0f, [&](int k, float x) {
        if (slotDice(seed, k, 4) < 0.6f) {
            const float swing = 0.25f * std::sin(t * 0.7f + static_cast<float>(k));
            hanging(l, x + swing, 3.0f, {0.1f, 0.14f, 0.06f}, 0.0f, {0.2f, 0.18f, 0.15f, 0.7f},
                    eng::Vec3{0.0f});
        }
    });
}

void downtown(const Layer& l, unsigned seed, float t, float rain) {
    // Lamp posts with blade signs glowing off them, and the rain close by.
    const eng::Vec3 signs[] = {{1.0f, 0.25f, 0.6f}, {0.2f, 0.8f, 1.0f}, {0.7f, 0.3f, 1.0f}};
    slots(l, 2.8f, 8.0f, [&](int k, float x) {
        const float at = x + 3.0f * slotDice(seed, k, 5);
        post(l, at, 2.8f, 0.07f, {0.04f, 0.04f, 0.06f, 0.65f});
        const eng::Vec3 c = signs[static_cast<std::size_t>(slotDice(seed, k, 6) * 2.99f)];
        hanging(l, at + 0.2f, 2.8f, {0.12f, 0.3f, 0.04f}, 0.0f, {c.x * 0.5f, c.y * 0.5f, c.z * 0.5f, 0.75f},
                c * 1.4f);
    });
    if (rain > 0.0f) {
        rainNear(l, rain, t);
    }
}

void subway(const Layer& l, unsigned seed, float t) {
    // The near row of pillars, station signs hung from the ceiling, litter in the draught.
    slots(l, 2.7f, 6.5f, [&](int k, float x) {
        post(l, x, 2.7f, 0.3f, {0.16f, 0.15f, 0.14f, 0.6f});
        if (slotDice(seed, k, 7) < 0.5f) {
            hanging(l, x + 3.2f, 2.7f, {0.7f, 0.14f, 0.03f}, 0.0f, {0.1f, 0.2f, 0.45f, 0.75f},
                    {0.15f, 0.2f, 0.3f});
        }
    });
    blown(l, {0.85f, 0.83f, 0.75f}, 3, 2.4f, t);
}

void rooftops(const Layer& l, unsigned seed, float t) {
    // The roof's near railing, a vent stack now and then, leaves in the wind.
    railing(l, 2.2f, 1.4f, {0.12f, 0.12f, 0.14f, 0.7f});
    slots(l, 3.0f, 12.0f, [&](int k, float x) {
        if (slotDice(seed, k, 8) < 0.5f) {
            const float lo = l.bottom(3.0f);
            const float hi = lo + 0.55f * (l.top(3.0f) - lo);
            l.piece({x, (lo + hi) * 0.5f - 0.3f, l.zAt(3.0f)}, {0.14f, hi - lo + 0.6f, 0.14f},
                    {0.25f, 0.25f, 0.27f, 0.6f});
        }
    });
    blown(l, {0.55f, 0.5f, 0.3f}, 5, 3.0f, t);
}

} // namespace

std::optional<eng::Rect> boxInPicture(const eng::DrawCamera& camera, eng::Vec3 center, eng::Vec3 size) {
    const eng::Mat4 viewProj = eng::viewProjection(camera, kWidePicture);
    eng::Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (int corner = 0; corner < 8; ++corner) {
        const eng::Vec3 at = center + 0.5f * size *
                                          eng::Vec3{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                                    corner & 4 ? 1.0f : -1.0f};
        if (!takeIntoPicture(viewProj, at, r)) {
            return std::nullopt;
        }
    }
    return r;
}

std::vector<KeptClear> keptClearOf(const eng::DrawList& list) {
    std::vector<KeptClear> kept;
    for (const eng::DrawUnit& u : list.units) {
        if (u.mark == eng::UnitMark::None) {
            continue;
        }
        if (const std::optional<eng::Rect> r = screenBounds(list.camera, u, kWidePicture)) {
            const bool must = u.mark == eng::UnitMark::Fighter || u.mark == eng::UnitMark::InReach;
            kept.push_back({*r, must ? kForegroundOverKept : kForegroundOverOthers});
        }
    }
    return kept;
}

void addForeground(const content::District& d, unsigned seed, const eng::DrawCamera& camera, double now,
                   const std::vector<KeptClear>& kept, eng::DrawList& out) {
    Layer l{camera, kept, out};
    const eng::Vec3 ahead = camera.rotation * eng::kForward;
    l.pitch = std::asin(std::clamp(ahead.y, -1.0f, 1.0f));
    l.halfFov = 0.5f * camera.fovDegrees * 3.14159265f / 180.0f;
    // Looping real time keeps the floats fine however long the game has run.
    const float t = static_cast<float>(std::fmod(now, 3600.0));
    switch (d.props) {
    case PropStyle::Stalls:
        market(l, seed, t);
        break;
    case PropStyle::Cargo:
        docks(l, seed, t);
        break;
    case PropStyle::Neon:
        downtown(l, seed, t, d.rain);
        break;
    case PropStyle::Tunnel:
        subway(l, seed, t);
        break;
    case PropStyle::Roof:
        rooftops(l, seed, t);
        break;
    }
}

} // namespace app
