#pragma once

// The key light's shadow map: the depth pass's shaders, and the texts compiled in front of the
// box and skin shaders, which call keyShadowOf (a vertex: where it lies in the map, and how much
// of its light is the key's) and keyShaded (a pixel: the key's part of its light, less what the
// map says stands in the way). Each comes twice: with the map, and without it (the map's quality
// off), where both are empty and the shaders are what they were without a map.
namespace desktop::shaders {

inline constexpr const char* kKeyShadowVs = R"(
// World to the map: xy its texture coordinates, z the depth from the light (0..1), a little less
// than the surface's own so a lit face does not shadow itself.
uniform mat4 uKeyMapFrom;
out vec3 vKeyMap;
// How much of a pixel's light is the key's: what a shadow takes away.
out float vKeyShare;
void keyShadowOf(vec3 at, float share) {
    vKeyMap = (uKeyMapFrom * vec4(at, 1.0)).xyz;
    vKeyShare = share;
}
)";

inline constexpr const char* kKeyShadowFs = R"(
uniform highp sampler2DShadow uKeyMap;
// The taps' spread in the map (x, y), and how much of the key a shadow takes (z: the sky's light
// still reaches under a wall or a body).
uniform vec3 uKeyTaps;
in vec3 vKeyMap;
in float vKeyShare;
// `lit` less the key's part where the map is in the light's way: two taps across each other,
// each a filtered two-by-two of the map's own, for an edge that fades over a few centimetres.
// The map holds only casters whose shadows lie wholly in it, and its edge is never drawn on, so
// past its sides nothing is shadowed.
vec3 keyShaded(vec3 lit) {
    float seen = texture(uKeyMap, vKeyMap + vec3(-uKeyTaps.x, uKeyTaps.y, 0.0)) +
                 texture(uKeyMap, vKeyMap + vec3(uKeyTaps.x, -uKeyTaps.y, 0.0));
    return lit * (1.0 - vKeyShare * uKeyTaps.z * (1.0 - 0.5 * seen));
}
)";

inline constexpr const char* kNoKeyShadowVs = R"(
void keyShadowOf(vec3 at, float share) {}
)";

inline constexpr const char* kNoKeyShadowFs = R"(
vec3 keyShaded(vec3 lit) { return lit; }
)";

// The depth pass from the key light: the street's boxes (positions alone) and the skinned people.
inline constexpr const char* kKeyDepthBoxVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); })";

inline constexpr const char* kKeyDepthSkinVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in float aBone;
uniform mat4 uViewProj;
uniform mat4 uBones[17];
void main() { gl_Position = uViewProj * (uBones[int(aBone + 0.5)] * vec4(aPos, 1.0)); })";

// Depth alone: the map has no colour to write.
inline constexpr const char* kKeyDepthFs = R"(
void main() {})";

} // namespace desktop::shaders
