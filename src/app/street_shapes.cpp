#include "app/street_shapes.hpp"

#include <cmath>

namespace app::street {

namespace {

using content::PropStyle;
using eng::Surface;

void lanterns(eng::DrawList& out, const content::District& d, Dice& dice, float lo, float hi) {
    // Strings of paper lanterns across the back of the market, sagging between their poles.
    const eng::Vec3 colours[] = {{1.0f, 0.45f, 0.2f}, {1.0f, 0.8f, 0.3f}, {0.9f, 0.25f, 0.3f}};
    for (float x = hi; x > lo; x -= 8.0f) {
        for (int i = 0; i < 9; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            const float sag = 0.5f * std::sin(t * 3.14159f);
            const eng::Vec3 c = colours[static_cast<std::size_t>(dice.next() * 2.99f)];
            add(out, eng::PropKind::Lamp, {x - t * 8.0f, 4.2f - sag, -5.0f}, {0.28f, 0.36f, 0.28f}, rgba(c),
                d.night ? c * 1.5f : c * 0.35f);
        }
        box(out, {x, 2.2f, -5.0f}, {0.1f, 4.4f, 0.1f}, {0.3f, 0.22f, 0.15f, 1.0f});
    }
}

void docks(eng::DrawList& out, Dice& dice, float lo, float hi) {
    // The quay's edge and the water beyond it, far out to the haze.
    box(out, {(lo + hi) * 0.5f, 0.15f, -6.2f}, {hi - lo + 30.0f, 0.3f, 1.2f}, {0.42f, 0.4f, 0.36f, 1.0f});
    made(out, Surface::Concrete);
    box(out, {(lo + hi) * 0.5f, -0.7f, -30.0f}, {hi - lo + 120.0f, 0.2f, 46.0f}, {0.08f, 0.16f, 0.22f, 1.0f});
    const eng::Vec3 paint[] = {
        {0.7f, 0.2f, 0.15f}, {0.15f, 0.35f, 0.6f}, {0.85f, 0.6f, 0.15f}, {0.2f, 0.5f, 0.3f}};
    // Stacks of containers on the far quay, two or three high.
    for (float x = hi - dice.range(0.0f, 4.0f); x > lo; x -= dice.range(7.0f, 11.0f)) {
        const int high = 2 + static_cast<int>(dice.next() * 1.99f);
        for (int level = 0; level < high; ++level) {
            const eng::Vec3 c = paint[static_cast<std::size_t>(dice.next() * 3.99f)];
            const float cx = x + dice.range(-0.4f, 0.4f);
            const float cy = 1.3f + 2.6f * static_cast<float>(level);
            box(out, {cx, cy, -9.0f}, {6.0f, 2.5f, 2.4f}, rgba(c * 0.8f));
            made(out, Surface::Metal);
            for (float rib = -2.7f; rib <= 2.75f; rib += 0.6f) {
                box(out, {cx + rib, cy, -7.78f}, {0.08f, 2.4f, 0.05f}, rgba(c * 0.55f));
            }
        }
    }
    // Gantry cranes: two legs, a boom out over the water and a hook on its cable.
    for (float x = hi - dice.range(6.0f, 12.0f); x > lo - 10.0f; x -= dice.range(26.0f, 34.0f)) {
        const eng::Vec4 steel{0.75f, 0.55f, 0.15f, 1.0f};
        for (float leg : {-2.5f, 2.5f}) {
            box(out, {x + leg, 8.0f, -12.0f}, {0.5f, 16.0f, 0.5f}, steel);
            made(out, Surface::Metal);
            box(out, {x + leg, 8.0f, -15.0f}, {0.5f, 16.0f, 0.5f}, steel);
            made(out, Surface::Metal);
        }
        box(out, {x, 15.5f, -13.5f}, {5.5f, 0.6f, 3.5f}, steel);
        made(out, Surface::Metal);
        box(out, {x, 15.2f, -20.0f}, {1.0f, 0.8f, 16.0f}, steel);
        made(out, Surface::Metal);
        box(out, {x, 11.0f, -24.0f}, {0.05f, 8.0f, 0.05f}, {0.15f, 0.15f, 0.15f, 1.0f});
        box(out, {x, 7.0f, -24.0f}, {0.5f, 0.4f, 0.5f}, {0.2f, 0.2f, 0.2f, 1.0f});
    }
}

void puddles(eng::DrawList& out, Dice& dice, float lo, float hi) {
    // Puddles on the asphalt that mirror the signs: thin sheets lit in the signs' colours.
    const eng::Vec3 signs[] = {{1.0f, 0.25f, 0.6f}, {0.2f, 0.8f, 1.0f}, {0.7f, 0.3f, 1.0f}};
    for (float x = hi; x > lo; x -= dice.range(3.0f, 6.0f)) {
        const eng::Vec3 c = signs[static_cast<std::size_t>(dice.next() * 2.99f)];
        const float z = dice.range(-3.6f, 3.6f);
        add(out, eng::PropKind::Glow, {x, 0.012f, z},
            {dice.range(1.0f, 2.4f), 0.005f, dice.range(0.5f, 1.1f)}, rgba(c, 0.28f));
    }
}

void subway(eng::DrawList& out, Dice& dice, float lo, float hi, double now) {
    const float mid = (lo + hi) * 0.5f;
    const float span = hi - lo + 30.0f;
    // The platform's yellow edge, the track bed beyond it and the tiled wall across the tracks.
    box(out, {mid, 0.02f, -4.7f}, {span, 0.04f, 0.4f}, {0.9f, 0.75f, 0.1f, 1.0f});
    box(out, {mid, -1.2f, -7.5f}, {span, 0.2f, 5.0f}, {0.12f, 0.11f, 0.1f, 1.0f});
    made(out, Surface::Asphalt);
    for (float rail : {-6.6f, -8.2f}) {
        box(out, {mid, -1.0f, rail}, {span, 0.12f, 0.1f}, {0.45f, 0.45f, 0.48f, 1.0f});
    }
    box(out, {mid, 2.0f, -10.5f}, {span, 7.0f, 0.4f}, {0.78f, 0.78f, 0.72f, 1.0f});
    made(out, Surface::Tile);
    for (float y = -0.5f; y < 5.5f; y += 0.45f) {
        box(out, {mid, y, -10.28f}, {span, 0.03f, 0.02f}, {0.55f, 0.55f, 0.5f, 1.0f});
    }
    box(out, {mid, 2.6f, -10.25f}, {span, 0.5f, 0.03f}, {0.15f, 0.35f, 0.6f, 1.0f});
    // Pillars along the platform and the ceiling they hold.
    for (float x = hi - dice.range(0.0f, 3.0f); x > lo - 6.0f; x -= 6.5f) {
        box(out, {x, 3.0f, -5.4f}, {0.7f, 6.0f, 0.7f}, {0.5f, 0.48f, 0.44f, 1.0f});
        made(out, Surface::Concrete);
        box(out, {x, 1.0f, -5.02f}, {0.72f, 0.1f, 0.05f}, {0.9f, 0.75f, 0.1f, 1.0f});
    }
    box(out, {mid, 6.2f, -6.0f}, {span, 0.5f, 10.0f}, {0.3f, 0.29f, 0.27f, 1.0f});
    made(out, Surface::Concrete);
    // A train runs through every so often, lit windows sliding past.
    const float period = 14.0f;
    const float run = static_cast<float>(std::fmod(now, static_cast<double>(period))) / period;
    const float front = hi + 40.0f - run * (hi - lo + 140.0f);
    for (int car = 0; car < 4; ++car) {
        const float cx = front + static_cast<float>(car) * 16.5f;
        // Plain paint: a pattern is laid out by world position and would stay put as it slides.
        box(out, {cx, 0.6f, -7.4f}, {16.0f, 3.0f, 2.8f}, {0.62f, 0.64f, 0.68f, 1.0f});
        box(out, {cx, 1.9f, -7.4f}, {16.0f, 0.2f, 2.9f}, {0.7f, 0.15f, 0.15f, 1.0f});
        for (float w = -6.5f; w <= 6.6f; w += 2.6f) {
            add(out, eng::PropKind::Window, {cx + w, 1.1f, -5.98f}, {1.6f, 0.9f, 0.04f},
                {0.9f, 0.85f, 0.6f, 1.0f}, {0.9f, 0.8f, 0.5f});
        }
    }
}

void rooftops(eng::DrawList& out, Dice& dice, float lo, float hi) {
    const float mid = (lo + hi) * 0.5f;
    // The parapet along the roof's edge, a coping on top, the drop to the city beyond.
    box(out, {mid, 0.55f, -5.3f}, {hi - lo + 30.0f, 1.1f, 0.45f}, {0.5f, 0.46f, 0.42f, 1.0f});
    made(out, Surface::Brick);
    box(out, {mid, 1.15f, -5.3f}, {hi - lo + 30.0f, 0.1f, 0.6f}, {0.62f, 0.6f, 0.56f, 1.0f});
    made(out, Surface::Concrete);
    for (float x = hi - dice.range(2.0f, 6.0f); x > lo; x -= dice.range(11.0f, 16.0f)) {
        // A water tank on its legs: a drum of bands under a pointed lid.
        const eng::Vec4 wood{0.45f, 0.3f, 0.2f, 1.0f};
        for (float lx : {-0.9f, 0.9f}) {
            for (float lz : {-0.9f, 0.9f}) {
                box(out, {x + lx, 1.2f, -7.5f + lz}, {0.15f, 2.4f, 0.15f}, {0.25f, 0.25f, 0.27f, 1.0f});
            }
        }
        box(out, {x, 3.7f, -7.5f}, {2.3f, 2.6f, 2.3f}, wood);
        made(out, Surface::Wood);
        for (float band : {2.7f, 3.7f, 4.7f}) {
            box(out, {x, band, -7.5f}, {2.36f, 0.08f, 2.36f}, {0.2f, 0.2f, 0.22f, 1.0f});
        }
        box(out, {x, 5.2f, -7.5f}, {1.6f, 0.4f, 1.6f}, wood * 0.8f);
        // An antenna mast beside it, a red light at its tip.
        const float tall = dice.range(4.0f, 8.0f);
        box(out, {x + 3.2f, tall * 0.5f, -8.5f}, {0.08f, tall, 0.08f}, {0.3f, 0.3f, 0.32f, 1.0f});
        add(out, eng::PropKind::Lamp, {x + 3.2f, tall, -8.5f}, eng::Vec3{0.18f}, {1.0f, 0.2f, 0.1f, 1.0f},
            {2.0f, 0.2f, 0.1f});
    }
}

} // namespace

eng::Surface groundSurface(PropStyle style) {
    switch (style) {
    case PropStyle::Stalls:
        return Surface::Brick; // paving
    case PropStyle::Cargo:
    case PropStyle::Tunnel:
        return Surface::Concrete;
    case PropStyle::Neon:
    case PropStyle::Roof:
        break;
    }
    return Surface::Asphalt;
}

eng::Surface wallSurface(PropStyle style) {
    return style == PropStyle::Neon ? Surface::Concrete : Surface::Brick;
}

FacadeHeights facadeHeights(PropStyle style) {
    switch (style) {
    case PropStyle::Stalls:
        return {true, 5.0f, 8.5f};
    case PropStyle::Neon:
        return {true, 14.0f, 26.0f};
    case PropStyle::Cargo:
    case PropStyle::Tunnel:
    case PropStyle::Roof:
        break;
    }
    return {false, 0.0f, 0.0f};
}

void districtShapes(eng::DrawList& out, const content::District& d, Dice& dice, float lo, float hi,
                    double now) {
    switch (d.props) {
    case PropStyle::Stalls:
        lanterns(out, d, dice, lo, hi);
        break;
    case PropStyle::Cargo:
        docks(out, dice, lo, hi);
        break;
    case PropStyle::Neon:
        puddles(out, dice, lo, hi);
        break;
    case PropStyle::Tunnel:
        subway(out, dice, lo, hi, now);
        break;
    case PropStyle::Roof:
        rooftops(out, dice, lo, hi);
        break;
    }
}

} // namespace app::street
