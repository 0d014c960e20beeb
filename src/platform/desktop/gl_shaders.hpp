#pragma once

#include <cstddef>

// The renderer's shaders, each compiled after shaders::kPrelude (shader_prelude.hpp), the version lines
// of the platform's GL.
namespace desktop::shaders {

// Floats of one box vertex: position, normal, colour (with alpha), glow.
inline constexpr std::size_t kBoxVertexFloats = 13;
// Corners of a box as drawn: four a face.
inline constexpr std::size_t kBoxCorners = 24;

// Boxes of the street, props and effects: placed on the CPU and drawn in a few batches, each
// vertex with its own colour and glow. A box's faces are flat, so their light is the same all
// over a face and is worked out once a vertex; only the fog, which follows the distance, is left
// to each pixel, and the pattern of its surface (kSurfaceVs and kSurfaceFs, compiled in front).
inline constexpr const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aGlow;
uniform mat4 uViewProj;
uniform vec3 uLight;
uniform vec3 uAmbient;
out vec3 vWorld;
out vec4 vColor;
// Where on its face a pixel lies, in metres (its surface's pattern: surface_shader.hpp).
out vec2 vFace;
void main() {
    vWorld = aPos;
    vec3 l = normalize(vec3(-0.35, 0.8, 0.6));
    float diffuse = max(dot(normalize(aNormal), l), 0.0);
    vColor = vec4(aColor.rgb * (uAmbient + 0.65 * diffuse * uLight) + aGlow, min(aColor.a, 1.0));
    vec3 an = abs(aNormal);
    vFace = an.y > 0.5 ? aPos.xz : (an.z > an.x ? aPos.xy : aPos.zy);
    surfaceOf(aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

inline constexpr const char* kMeshFs = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vFace;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog; // start, range, most
out vec4 frag;
void main() {
    float dist = length(vWorld - uEye);
    float fog = clamp((dist - uFog.x) / uFog.y, 0.0, uFog.z);
    frag = vec4(mix(surfaceShade(vColor.rgb, vFace, dist), uFogColor, fog), vColor.a);
})";

// People: skinned on the GPU, one bone a vertex; lit in linear light with a key, a sky-and-ground
// ambient and a rim that keeps the outline readable on any street, then put back to sRGB.
inline constexpr const char* kSkinVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in float aBone;
uniform mat4 uViewProj;
uniform mat4 uBones[17];
uniform mat4 uFlatten; // the key light's shadow onto the ground; identity for the body itself
out vec3 vNormal;
out vec3 vWorld;
out vec3 vColor;
void main() {
    mat4 b = uBones[int(aBone + 0.5)];
    vec4 w = uFlatten * (b * vec4(aPos, 1.0));
    vWorld = w.xyz;
    vNormal = mat3(b) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * w;
})";

inline constexpr const char* kSkinFs = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vColor;
uniform vec3 uEye;
uniform float uFlash;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform float uShadow;
out vec4 frag;
void main() {
    if (uShadow > 0.0) {
        frag = vec4(0.0, 0.0, 0.0, uShadow);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    vec3 l = normalize(vec3(-0.35, 0.8, 0.6));
    float ndl = max(dot(n, l), 0.0);
    // A soft two-tone step: stylised, not flat.
    float key = smoothstep(0.0, 0.35, ndl) * 0.75 + ndl * 0.35;
    vec3 ambient = mix(vec3(0.10, 0.09, 0.08), vec3(0.22, 0.25, 0.32), n.y * 0.5 + 0.5) * (uAmbient / 0.55);
    vec3 c = vColor * (ambient + vec3(1.0, 0.95, 0.86) * uLight * key);
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge;
    c += vec3(0.55, 0.62, 0.8) * rim * 0.55;
    c = mix(c, vec3(1.0, 0.95, 0.85), uFlash * 0.45);
    c = c / (c + vec3(0.85)) * 1.6;
    float fog = clamp((length(vWorld - uEye) - uFog.x) / uFog.y, 0.0, uFog.z);
    // Back to gamma 2.2 by three square roots, within half a percent of the power and far
    // cheaper on a software GL.
    vec3 s1 = sqrt(max(c, vec3(0.0)));
    vec3 s2 = sqrt(s1);
    vec3 outc = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * sqrt(s2);
    frag = vec4(mix(outc, uFogColor, fog), 1.0);
})";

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

} // namespace desktop::shaders
