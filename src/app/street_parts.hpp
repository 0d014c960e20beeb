#pragma once

#include "engine/draw_list.hpp"

namespace app::street {

// A small deterministic stream of numbers from a street's seed: the street's own arrangement,
// apart from the game's random numbers, so nothing drawn touches the fight or its hash.
struct Dice {
    unsigned s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>((s >> 8) & 0xFFFFu) / 65535.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

inline eng::Vec4 rgba(eng::Vec3 c, float a = 1.0f) {
    return {c.x, c.y, c.z, a};
}

inline void add(eng::DrawList& out, eng::PropKind kind, eng::Vec3 center, eng::Vec3 size, eng::Vec4 color,
                eng::Vec3 glow = eng::Vec3{0.0f}) {
    eng::DrawProp p;
    p.kind = kind;
    p.center = center;
    p.size = size;
    p.color = color;
    p.glow = glow;
    out.props.push_back(p);
}

inline void box(eng::DrawList& out, eng::Vec3 center, eng::Vec3 size, eng::Vec4 color) {
    add(out, eng::PropKind::Box, center, size, color);
}

// The last prop added is made of `surface`.
inline void made(eng::DrawList& out, eng::Surface surface) {
    out.props.back().surface = surface;
}

} // namespace app::street
