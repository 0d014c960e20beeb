#include "platform/desktop/body_builder.hpp"

// The face, drawn to read at a street's size: large eyes, thick brows that slant with the mood
// and a mouth that opens, each a little proud of the head so that none sinks into it.
namespace desktop::bodyparts {

namespace {

const Vec3 kWhite{0.92f, 0.92f, 0.9f};
const Vec3 kDark{0.03f, 0.02f, 0.03f};
const Vec3 kLips{0.32f, 0.07f, 0.07f};
const Vec3 kTeeth{0.95f, 0.94f, 0.88f};

// A brow from its inner end to its outer one: heights (as fractions of r) at each end.
void brow(Builder& g, const eng::BodyLook& l, Vec3 c, float r, float side, float inner, float outer,
          float thick) {
    const Vec3 a = c + Vec3{r * 0.9f, r * inner, side * r * 0.12f};
    const Vec3 b = c + Vec3{r * 0.78f, r * outer, side * r * 0.6f};
    g.capsule(Bone::Head, a, b, r * thick, r * thick * 0.8f, l.hair * 0.6f);
}

// An eye open by `open` (1 as at ease, more wide, 0 shut), its pupil `pupil` of the usual size.
void eye(Builder& g, const eng::BodyLook& l, Vec3 at, float r, float open, float pupil) {
    const int fa = g.cut.faceAround;
    const int fr = g.cut.faceRings;
    if (open <= 0.05f) {
        // Shut: the lid in the skin's colour and a dark line of lashes across it.
        g.ellipsoid(Bone::Head, at, {r * 0.13f, r * 0.16f, r * 0.18f}, l.skin * 0.88f, -1.0f, fa, fr);
        g.ellipsoid(Bone::Head, at + Vec3{r * 0.1f, -r * 0.02f, 0.0f}, {r * 0.05f, r * 0.035f, r * 0.19f},
                    kDark, -1.0f, fa, fr);
        return;
    }
    g.ellipsoid(Bone::Head, at, {r * 0.14f, r * 0.19f * open, r * 0.2f}, kWhite, -1.0f, fa, fr);
    g.ellipsoid(Bone::Head, at + Vec3{r * 0.11f, -r * 0.01f, 0.0f},
                {r * 0.06f, r * 0.11f * std::min(open, 1.0f) * pupil, r * 0.1f * pupil}, kDark, -1.0f, fa,
                fr);
}

struct Look {
    float open, pupil;    // the eyes
    float inner, outer;   // the brows' ends' heights
    float thick;          // the brows' girth
    float mouthW, mouthH; // the mouth's half width and half height
    float mouthY;         // its height below the head's centre
    bool teeth;           // teeth showing across it
    float corners;        // its corners lifted (+) or pulled down (-)
};

Look lookOf(eng::FaceState f) {
    switch (f) {
    case eng::FaceState::Hurt: // screwed shut, brows knotted up in the middle, teeth clenched
        return {0.25f, 0.6f, 0.5f, 0.34f, 0.08f, 0.34f, 0.09f, -0.52f, true, -0.1f};
    case eng::FaceState::Shout: // wide eyes under a hard frown, the mouth wide open
        return {1.2f, 0.7f, 0.28f, 0.52f, 0.09f, 0.26f, 0.24f, -0.56f, true, 0.0f};
    case eng::FaceState::Out: // eyes shut, brows slack, the jaw hanging a little open
        return {0.0f, 1.0f, 0.38f, 0.36f, 0.06f, 0.1f, 0.09f, -0.52f, false, 0.0f};
    case eng::FaceState::Cheer: // a grin with the teeth and raised brows
        return {0.55f, 1.0f, 0.5f, 0.52f, 0.065f, 0.32f, 0.1f, -0.48f, true, 0.12f};
    case eng::FaceState::Calm:
        break;
    }
    // Set and watchful: brows a touch lowered to the middle, the mouth a firm line.
    return {1.0f, 1.0f, 0.38f, 0.44f, 0.07f, 0.28f, 0.045f, -0.5f, false, 0.0f};
}

void mouth(Builder& g, Vec3 c, float r, const Look& k) {
    const int fa = g.cut.faceAround;
    const int fr = std::max(3, g.cut.faceRings - 1);
    const Vec3 at = c + Vec3{r * 0.9f, r * k.mouthY, 0.0f};
    // Lips round the opening, the opening dark, the teeth across its top.
    g.ellipsoid(Bone::Head, at, {r * 0.08f, r * (k.mouthH + 0.03f), r * (k.mouthW + 0.03f)}, kLips, -1.0f, fa,
                fr);
    g.ellipsoid(Bone::Head, at + Vec3{r * 0.03f, 0.0f, 0.0f}, {r * 0.07f, r * k.mouthH, r * k.mouthW}, kDark,
                -1.0f, fa, fr);
    if (k.teeth) {
        const float h = std::min(k.mouthH * 0.55f, 0.07f);
        g.ellipsoid(Bone::Head, at + Vec3{r * 0.06f, r * (k.mouthH - h), 0.0f},
                    {r * 0.05f, r * h, r * k.mouthW * 0.85f}, kTeeth, -1.0f, fa, fr);
    }
    if (k.corners != 0.0f) {
        for (float side : {-1.0f, 1.0f}) {
            g.ellipsoid(Bone::Head, at + Vec3{-r * 0.01f, r * k.corners, side * r * (k.mouthW + 0.02f)},
                        {r * 0.06f, r * 0.05f, r * 0.07f}, kLips, -1.0f, fa, fr);
        }
    }
}

} // namespace

void face(Builder& g, const eng::BodyLook& l, Vec3 c, float r, eng::FaceState expression) {
    const Bone H = Bone::Head;
    const int fa = g.cut.faceAround;
    const int fl = std::max(3, g.cut.faceRings - 2);
    const Look k = lookOf(expression);
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 at = c + Vec3{r * 0.8f, r * 0.14f, side * r * 0.37f};
        if (l.headgear == eng::Headgear::Shades) {
            g.ellipsoid(H, at + Vec3{r * 0.08f, 0, 0}, {r * 0.14f, r * 0.18f, r * 0.3f}, kDark);
        } else {
            eye(g, l, at, r, k.open, k.pupil);
        }
        brow(g, l, c, r, side, k.inner, k.outer, k.thick);
        // Ears.
        g.ellipsoid(H, c + Vec3{-r * 0.05f, r * 0.02f, side * r * 0.9f}, {r * 0.16f, r * 0.24f, r * 0.1f},
                    l.skin * 0.9f, -1.0f, fa, fl);
    }
    // The nose.
    g.ellipsoid(H, c + Vec3{r * 0.98f, -r * 0.14f, 0.0f}, {r * 0.15f, r * 0.18f, r * 0.12f}, l.skin * 0.93f,
                -1.0f, fa, fl);
    if (l.beard) {
        g.ellipsoid(H, c + Vec3{r * 0.45f, -r * 0.6f, 0.0f}, {r * 0.55f, r * 0.42f, r * 0.72f}, l.hair,
                    -1.0f);
    }
    mouth(g, c, r, k);
}

} // namespace desktop::bodyparts
