#pragma once

// The patterns of the street's surfaces, worked out per pixel from where on its face a pixel lies,
// so no texture is loaded or sampled: compiled in front of the box shader's fragment text, which
// calls surfaceShade. A box's kind of surface rides in its vertex alpha (surfaceAlpha below), so
// the vertex layout stays as it is.
namespace desktop::shaders {

// The alpha a solid box's vertices carry for surface kind `kind` (eng::Surface as a number, 0
// for plain): 1 for plain, 1 + kind for the others; the shader takes it apart again.
inline constexpr float surfaceAlpha(int kind) {
    return 1.0f + static_cast<float>(kind);
}

inline constexpr const char* kSurfaceFs = R"(
uniform float uSurfaces; // 0: every surface its plain colour (the lowest picture quality)
// A number in 0..1 for a cell of a face: a handful of operations, cheap on a software GL.
float surfaceHash(vec2 cell) {
    float p = fract(dot(cell, vec2(0.1031, 5.8783)));
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}
// How a surface darkens or lightens its colour at a point f (metres) of its face, about 1 on average.
float surfacePattern(float kind, vec2 f) {
    if (kind < 1.5) {
        // Brick: courses of 0.42 x 0.16 m, every other one offset by half a brick, in mortar.
        vec2 b = vec2(f.x * 2.4, f.y * 6.25);
        b.x += 0.5 * floor(b.y);
        vec2 g = fract(b);
        return (g.x < 0.06 || g.y < 0.14) ? 0.6 : 0.88 + 0.26 * surfaceHash(floor(b));
    }
    if (kind < 2.5) {
        // Asphalt: grit.
        return 0.9 + 0.2 * surfaceHash(floor(f * 22.0));
    }
    if (kind < 3.5) {
        // Concrete: cast slabs with their joints, a mottled face.
        vec2 g = fract(f * vec2(0.5, 0.8));
        return (g.x < 0.015 || g.y < 0.025) ? 0.68 : 0.92 + 0.14 * surfaceHash(floor(f * 9.0));
    }
    if (kind < 4.5) {
        // Metal: ribs pressed into the sheet, grime in streaks down it.
        float rib = abs(fract(f.x * 3.3) - 0.5);
        return 0.8 + 0.4 * rib + 0.12 * surfaceHash(vec2(floor(f.x * 6.0), floor(f.y * 0.7)));
    }
    if (kind < 5.5) {
        // Tiles of 0.25 m in their grout.
        vec2 g = fract(f * 4.0);
        return (g.x < 0.07 || g.y < 0.07) ? 0.68 : 0.95 + 0.1 * surfaceHash(floor(f * 4.0));
    }
    // Wood: planks with their grain.
    float plank = floor(f.y * 5.0);
    return fract(f.y * 5.0) < 0.08 ? 0.62 : 0.86 + 0.22 * surfaceHash(vec2(floor(f.x * 9.0 + plank * 3.0), plank));
}
vec3 surfaceShade(vec3 c, float kind, vec2 face, float dist) {
    // Far off the pattern fades to its average, so it does not shimmer as the camera moves.
    float k = clamp(1.5 - dist / 28.0, 0.0, 1.0);
    if (uSurfaces < 0.5 || kind < 0.5 || k <= 0.0) {
        return c;
    }
    return c * mix(1.0, surfacePattern(kind, face), k);
}
)";

} // namespace desktop::shaders
