#pragma once

#include <cstddef>

// The renderer's shaders, each compiled after shaders::kPrelude (shader_prelude.hpp), the version lines
// of the platform's GL.
namespace desktop::shaders {

// Floats of one box vertex: position, its colour lit (not fogged) with alpha (or, for a solid
// box, its surface: surfaceAlpha), its fog, and where on its face it lies.
inline constexpr std::size_t kBoxVertexFloats = 10;
// Corners of a face as drawn; a box has six faces.
inline constexpr std::size_t kFaceCorners = 4;

// Boxes of the street, props and effects: placed, lit and fogged on the CPU a corner at a time
// (a box's faces are flat, so their light is the same all over a face; large faces near the eye
// are cut into pieces small enough for the fog to be carried straight across each) and drawn in
// a few batches. A pixel costs the software GL its colour and fog carried across, and the
// pattern of its surface (kSurfaceVs and kSurfaceFs, compiled in front), laid on the lit colour
// before the fog so the haze stays even over brick and grit alike; with the key light's shadow
// map, its look-up too (key_shadow_shader.hpp, compiled in front after the surfaces).
inline constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aFog;
layout(location = 3) in vec2 aFace;
uniform mat4 uViewProj;
out vec4 vColor;
out float vFog;
// Where on its face a pixel lies, in metres (its surface's pattern: surface_shader.hpp).
out vec2 vFace;
void main() {
    vColor = vec4(aColor.rgb, min(aColor.a, 1.0));
    vFog = aFog;
    vFace = aFace;
    surfaceOf(aColor.a, aPos);
    keyShadowOf(aPos, keyShareOf(aColor.a));
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// The boxes without their surfaces' patterns (the lowest quality): colour and fog alone, and
// no pattern worked out only to be multiplied by nothing. kMeshVs takes kPlainSurfaceVs in front.
inline constexpr const char* kPlainSurfaceVs = R"(
void surfaceOf(float alpha, vec3 at) {}
float keyShareOf(float alpha) { return 0.0; }
)";

inline constexpr const char* kPlainMeshFs = R"(
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 frag;
void main() { frag = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a); })";

inline constexpr const char* kMeshFs = R"(
in vec4 vColor;
in float vFog;
in vec2 vFace;
uniform vec3 uFogColor;
out vec4 frag;
void main() { frag = vec4(mix(keyShaded(surfaceShade(vColor.rgb, vFace)), uFogColor, vFog), vColor.a); })";

// People: skinned on the GPU, one bone a vertex; lit in linear light with a key, a sky-and-ground
// ambient and a rim that keeps the outline readable on any street, then put back to sRGB. What
// changes slowly over a body's small parts is found once a vertex: the fog, the ambient light
// (it follows the normal's height only) and the direction to the eye. The key's soft step, the
// rim and the tone curve stay with each pixel, where they shape the outline. The key light's
// shadow map (key_shadow_shader.hpp, compiled in front) takes from the key's part alone.
inline constexpr const char* kSkinVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aBone;
uniform mat4 uViewProj;
uniform mat4 uBones[17];
uniform mat4 uFlatten; // the key light's shadow onto the ground; identity for the body itself
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uFog;
out vec3 vNormal;
out vec3 vColor;
out vec3 vLit;  // the colour under the ambient light alone
out vec3 vView; // towards the eye
out float vFog;
void main() {
    mat4 b = uBones[int(aBone + 0.5)];
    vec4 w = uFlatten * (b * vec4(aPos, 1.0));
    vNormal = mat3(b) * aNormal;
    vColor = aColor;
    float up = normalize(vNormal).y;
    vLit = aColor * mix(vec3(0.10, 0.09, 0.08), vec3(0.22, 0.25, 0.32), up * 0.5 + 0.5) * (uAmbient / 0.55);
    vec3 toEye = uEye - w.xyz;
    float dist = length(toEye);
    vView = toEye / max(dist, 1e-4);
    vFog = clamp((dist - uFog.x) / uFog.y, 0.0, uFog.z);
    keyShadowOf(w.xyz, 1.0);
    gl_Position = uViewProj * w;
})";

// The people's light of kSkinFs from a unit normal, the direction to the eye, the colour, that
// colour under the ambient light alone and the rim's strength, put back to sRGB, without the key
// light's shadow map (the qualities that light people at their corners have none): compiled in
// front of kSkinByVertexVs, which works it out a corner at a time.
inline constexpr const char* kSkinLight = R"(
uniform float uFlash;
uniform vec3 uLight;
vec3 skinShade(vec3 n, vec3 view, vec3 color, vec3 lit, float rimStrength) {
    vec3 l = normalize(vec3(-0.35, 0.8, 0.6));
    float ndl = max(dot(n, l), 0.0);
    // A soft two-tone step: stylised, not flat.
    float key = smoothstep(0.0, 0.35, ndl) * 0.75 + ndl * 0.35;
    vec3 c = lit + color * (vec3(1.0, 0.95, 0.86) * uLight * key);
    float edge = 1.0 - max(dot(n, view), 0.0);
    float rim = edge * edge * edge;
    c += vec3(0.55, 0.62, 0.8) * rim * rimStrength;
    c = mix(c, vec3(1.0, 0.95, 0.85), uFlash * 0.45);
    c = c / (c + vec3(0.85)) * 1.6;
    // Back to gamma 2.2 by three square roots, within half a percent of the power and far
    // cheaper on a software GL.
    vec3 s1 = sqrt(max(c, vec3(0.0)));
    vec3 s2 = sqrt(s1);
    return 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * sqrt(s2);
}
)";

inline constexpr const char* kSkinFs = R"(
in vec3 vNormal;
in vec3 vColor;
in vec3 vLit;
in vec3 vView;
in float vFog;
uniform float uFlash;
uniform vec3 uLight;
uniform vec3 uFogColor;
out vec4 frag;
void main() {
    vec3 n = normalize(vNormal);
    vec3 l = normalize(vec3(-0.35, 0.8, 0.6));
    float ndl = max(dot(n, l), 0.0);
    // A soft two-tone step: stylised, not flat.
    float key = smoothstep(0.0, 0.35, ndl) * 0.75 + ndl * 0.35;
    vec3 c = vLit + keyShaded(vColor * (vec3(1.0, 0.95, 0.86) * uLight * key));
    float edge = 1.0 - max(dot(n, vView), 0.0);
    float rim = edge * edge * edge;
    c += vec3(0.55, 0.62, 0.8) * rim * 0.55;
    c = mix(c, vec3(1.0, 0.95, 0.85), uFlash * 0.45);
    c = c / (c + vec3(0.85)) * 1.6;
    // Back to gamma 2.2 by three square roots, within half a percent of the power and far
    // cheaper on a software GL.
    vec3 s1 = sqrt(max(c, vec3(0.0)));
    vec3 s2 = sqrt(s1);
    vec3 outc = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * sqrt(s2);
    frag = vec4(mix(outc, uFogColor, vFog), 1.0);
})";

// The people's cheaper light for the lower qualities: the same light worked out at each corner
// and carried across, so a pixel costs its colour and fog alone (the coarse cut's facets show a
// little in the key light's step). No rim: carried in from the outline's corners across a
// coarse cut's wide triangles it washes the colour out of half a limb.
inline constexpr const char* kSkinByVertexVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aBone;
uniform mat4 uViewProj;
uniform mat4 uBones[17];
uniform mat4 uFlatten;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uFog;
out vec3 vShade;
out float vFog;
void main() {
    mat4 b = uBones[int(aBone + 0.5)];
    vec4 w = uFlatten * (b * vec4(aPos, 1.0));
    vec3 n = normalize(mat3(b) * aNormal);
    vec3 lit = aColor * mix(vec3(0.10, 0.09, 0.08), vec3(0.22, 0.25, 0.32), n.y * 0.5 + 0.5) * (uAmbient / 0.55);
    vec3 toEye = uEye - w.xyz;
    float dist = length(toEye);
    vShade = skinShade(n, toEye / max(dist, 1e-4), aColor, lit, 0.0);
    vFog = clamp((dist - uFog.x) / uFog.y, 0.0, uFog.z);
    gl_Position = uViewProj * w;
})";

inline constexpr const char* kSkinByVertexFs = R"(
in vec3 vShade;
in float vFog;
uniform vec3 uFogColor;
out vec4 frag;
void main() { frag = vec4(mix(vShade, uFogColor, vFog), 1.0); })";

// A body's shadow pressed on the ground (kSkinVs with the key light's flattening): one shade. A
// program of its own, as a software GL works out both sides of a branch for every pixel.
inline constexpr const char* kShadowFs = R"(
uniform float uShadow;
out vec4 frag;
void main() { frag = vec4(0.0, 0.0, 0.0, uShadow); })";

inline constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

inline constexpr const char* kUiFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 frag;
void main() { frag = texture(uTex, vUv) * uColor; })";

// The canvas's plain fills (plates, bars, the sky's bands): one colour, no texture to look up,
// which a software GL pays for pixel by pixel.
inline constexpr const char* kFillFs = R"(
in vec2 vUv;
uniform vec4 uColor;
out vec4 frag;
void main() { frag = uColor; })";

} // namespace desktop::shaders
