#pragma once

// The patterns of the street's surfaces, worked out per pixel from where on its face a pixel lies,
// so no texture is loaded or sampled: compiled in front of the box shader's texts, which call
// surfaceOf (a corner) and surfaceShade (a pixel). A box's kind of surface rides in its vertex
// alpha (surfaceAlpha below), which a solid box does not otherwise need.
namespace desktop::shaders {

// The alpha a solid box's vertices carry for surface kind `kind` (eng::Surface as a number, 0
// for plain): 1 for plain, 1 + kind for the others, and in the fraction half the share of the
// face's light that is the key light's (0..1: what a shadow from the key's map takes away); the
// shader takes it apart again.
inline constexpr float surfaceAlpha(int kind, float keyShare = 0.0f) {
    const float share = keyShare < 0.0f ? 0.0f : (keyShare > 0.98f ? 0.98f : keyShare);
    return 1.0f + static_cast<float>(kind) + 0.5f * share;
}

// One formula for every kind, from two rows of numbers each that the vertex shader looks up
// (kSurfaceVs, in front of kMeshVs) and hands on unchanged over the face: a software GL runs
// every side of a branch that differs between pixels, and a table looked up per pixel costs a
// load a pixel; numbers held over a face cost nothing.
inline constexpr const char* kSurfaceVs = R"(
// Per kind (plain, brick, asphalt, concrete, metal, tile, wood): cells a metre across and up, how
// far every other row is offset (in cells).
const vec4 kSurfaceCells[7] = vec4[7](vec4(1.0, 1.0, 0.0, 0.0), vec4(2.4, 6.25, 0.5, 0.0),
                                      vec4(22.0, 22.0, 0.0, 0.0), vec4(0.5, 0.8, 0.0, 0.0),
                                      vec4(3.3, 0.7, 0.0, 0.0), vec4(4.0, 4.0, 0.0, 0.0),
                                      vec4(1.1, 5.0, 0.37, 0.0));
// Per kind: the joint's width across and up (a share of a cell), the joint's shade, and how much
// one cell's shade differs from the next. Metal's joints are its pressed ribs.
const vec4 kSurfaceJoints[7] = vec4[7](vec4(0.0, 0.0, 1.0, 0.0), vec4(0.06, 0.14, 0.6, 0.26),
                                       vec4(0.0, 0.0, 1.0, 0.2), vec4(0.015, 0.025, 0.68, 0.14),
                                       vec4(0.3, 0.0, 0.84, 0.12), vec4(0.07, 0.07, 0.68, 0.1),
                                       vec4(0.015, 0.08, 0.62, 0.22));
uniform vec3 uEye;
uniform float uSurfaces; // 0: every surface its plain colour (the lowest picture quality)
flat out vec4 vCells;
flat out vec4 vJoints;
// How much of the pattern shows: far off it fades to its average, so it does not shimmer as the
// camera moves. Worked out a corner at a time, as the fog is, and carried across the face.
out float vSurfaceNear;
// The kind from a vertex's alpha (surfaceAlpha), its numbers handed on to the pixels.
void surfaceOf(float alpha, vec3 at) {
    int kind = alpha >= 2.0 ? int(clamp(floor(alpha) - 1.0, 0.0, 6.0)) : 0;
    vCells = kSurfaceCells[kind];
    vJoints = kSurfaceJoints[kind];
    vSurfaceNear = clamp(1.5 - length(at - uEye) / 28.0, 0.0, 1.0) * uSurfaces;
}
// The key light's share of a solid box's light from its alpha (surfaceAlpha); none for a
// see-through one.
float keyShareOf(float alpha) {
    return alpha >= 1.0 ? 2.0 * fract(alpha) : 0.0;
}
)";

inline constexpr const char* kSurfaceFs = R"(
flat in vec4 vCells;
flat in vec4 vJoints;
in float vSurfaceNear;
// A number in 0..1 for a cell of a face: a handful of operations, cheap on a software GL.
float surfaceHash(vec2 cell) {
    float p = fract(dot(cell, vec2(0.1031, 5.8783)));
    return fract(p * (p + 33.33));
}
// How a surface darkens or lightens its colour at a point f (metres) of its face, about 1 on
// average: brick courses in mortar, asphalt grit, concrete slabs and their joints, ribbed metal,
// tiles in grout, staggered planks; plain: 1.
vec3 surfaceShade(vec3 c, vec2 f) {
    vec2 cell = f * vCells.xy;
    cell.x += vCells.z * floor(cell.y);
    vec2 g = fract(cell);
    float shade = 1.0 + vJoints.w * (surfaceHash(cell - g) - 0.5);
    shade = (g.x < vJoints.x || g.y < vJoints.y) ? vJoints.z : shade;
    return c * (1.0 + vSurfaceNear * (shade - 1.0));
}
)";

} // namespace desktop::shaders
