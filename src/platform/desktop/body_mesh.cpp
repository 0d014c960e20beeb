/*
 * Builds a body's mesh from its look by adding overlapping ellipsoids and capsules to one vertex
 * and index list. Each part is laid out in the frame of a single bone, with x forward, y up and
 * the left side at +z, so limbs hang along -y and nothing is welded at the joints. The torso comes
 * first, then neck, head, arms, trims and legs, with sizes taken from the body frame and the
 * look's bulk and shoulders. The chosen detail sets how finely parts are cut and whether the face
 * and the small trims are added.
 */
#include "platform/desktop/body_mesh.hpp"

#include "platform/desktop/body_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace desktop {

namespace {

using bodyparts::Builder;
using bodyparts::cutFor;
using bodyparts::mix;
using eng::Bone;
using eng::Vec3;

void head(Builder& g, const eng::BodyLook& l, const eng::BodyFrame& f, eng::FaceState expression) {
    const float r = f.radius[eng::boneIndex(Bone::Head)];
    const Vec3 c{0.0f, r * 0.95f, 0.0f};
    const Bone H = Bone::Head;
    g.ellipsoid(H, c, {r * 0.98f, r * 1.08f, r * 0.92f}, l.skin, -1.0f, g.cut.headAround, g.cut.headRings);
    // The jaw, a little forward and down.
    g.ellipsoid(H, c + Vec3{r * 0.18f, -r * 0.45f, 0.0f}, {r * 0.75f, r * 0.55f, r * 0.7f}, l.skin);
    // Asked apart from the details flag, because the crowd's cut keeps a face but no trims.
    if (g.cut.face) {
        bodyparts::face(g, l, c, r, expression);
    }
    // Hair.
    const Vec3 hc = c + Vec3{-r * 0.08f, r * 0.08f, 0.0f};
    switch (l.hairStyle) {
    case eng::HairStyle::Short:
        g.ellipsoid(H, hc, {r * 1.04f, r * 1.1f, r * 1.0f}, l.hair, 0.25f);
        break;
    case eng::HairStyle::Slick:
        g.ellipsoid(H, hc + Vec3{-r * 0.05f, 0, 0}, {r * 1.06f, r * 1.08f, r * 1.02f}, l.hair, 0.05f);
        break;
    case eng::HairStyle::Spiky:
        g.ellipsoid(H, hc, {r * 1.04f, r * 1.1f, r * 1.0f}, l.hair, 0.25f);
        // Seven spikes fan out as a runs from -1.1 to 1.12, and the -0.3 in x leans them back.
        // Each starts at 0.7r, inside the hair cap, so its root is hidden, and tapers to a tip at
        // 1.55r. Coarse cuts skip the loop and keep the plain cap.
        for (int i = 0; g.cut.details && i < 7; ++i) {
            const float a = -1.1f + 0.37f * static_cast<float>(i);
            const Vec3 dir{std::sin(a) * 0.5f - 0.3f, std::cos(a), std::sin(a * 2.3f) * 0.5f};
            g.capsule(H, hc + glm::normalize(dir) * r * 0.7f, hc + glm::normalize(dir) * r * 1.55f, r * 0.22f,
                      r * 0.03f, l.hair);
        }
        break;
    case eng::HairStyle::Ponytail:
        g.ellipsoid(H, hc, {r * 1.05f, r * 1.12f, r * 1.02f}, l.hair, 0.1f);
        // Rides the head bone as one rigid piece, so it turns with the head and doesn't swing by
        // itself.
        g.capsule(H, c + Vec3{-r * 1.05f, r * 0.6f, 0.0f}, c + Vec3{-r * 1.5f, -r * 1.1f, 0.0f}, r * 0.28f,
                  r * 0.12f, l.hair);
        break;
    case eng::HairStyle::Mohawk:
        // A latitude of 0 keeps the upper half: a crest only 0.16r to each side, its top 1.38r
        // above the head's centre.
        g.ellipsoid(H, hc + Vec3{0.0f, r * 0.5f, 0.0f}, {r * 1.0f, r * 0.8f, r * 0.16f}, l.hair, 0.0f);
        break;
    case eng::HairStyle::Bald:
        break;
    }
    // Headgear is added over the hair, not instead of it, so a hat has to be wider than the hair
    // beneath: 1.08r front to back for the cap against 1.04r for short hair.
    switch (l.headgear) {
    case eng::Headgear::Cap:
        g.ellipsoid(H, hc + Vec3{0, r * 0.05f, 0}, {r * 1.08f, r * 1.05f, r * 1.06f}, l.top * 0.8f, 0.3f);
        // The peak: a flat disc just below the cap's rim (0.42r against 0.445r), reaching 1.45r
        // forward.
        g.ellipsoid(H, c + Vec3{r * 0.85f, r * 0.42f, 0.0f}, {r * 0.6f, r * 0.06f, r * 0.72f}, l.top * 0.8f);
        break;
    case eng::Headgear::Headband:
        g.capsule(H, c + Vec3{0.0f, r * 0.55f, -r * 0.02f}, c + Vec3{0.0f, r * 0.55f, r * 0.02f}, r * 1.02f,
                  r * 1.02f, l.accent);
        break;
    case eng::Headgear::Beanie:
        g.ellipsoid(H, hc + Vec3{0, r * 0.12f, 0}, {r * 1.08f, r * 1.2f, r * 1.06f}, l.accent, 0.2f);
        break;
    case eng::Headgear::Helmet:
        g.ellipsoid(H, hc, {r * 1.15f, r * 1.18f, r * 1.12f}, l.accent, 0.0f);
        break;
    case eng::Headgear::Shades:
    // Shades are drawn by the face in place of the eyes, so a cut without a face has none.
    case eng::Headgear::None:
        break;
    }
}

// A closed fist: the back of the hand, a ridge of knuckles ahead, the thumb folded across the
// front; a glove's cuff at the wrist. `side` is +1 for the left hand.
void fist(Builder& g, const eng::BodyLook& l, Bone hand, float r, float side) {
    const Vec3 c = l.gloves ? l.accent * 0.8f : l.skin;
    // The bone's origin is the wrist, and the hand hangs below it. The radius passed in is the
    // upper arm's, so thicker arms get bigger fists.
    g.ellipsoid(hand, {0.0f, -0.045f, 0.0f}, {r * 1.1f, r * 1.3f, r * 1.0f}, c);
    if (!g.cut.details) {
        return;
    }
    g.capsule(hand, {r * 0.55f, -0.075f, -r * 0.7f}, {r * 0.55f, -0.075f, r * 0.7f}, r * 0.42f, r * 0.42f,
              c * 0.92f);
    // The thumb lies on the inner side, hence -side: for the left hand it runs from z = -0.55r to
    // -0.2r, and the right hand mirrors it.
    g.capsule(hand, {r * 0.7f, -0.02f, -side * r * 0.55f}, {r * 0.85f, -0.06f, -side * r * 0.2f}, r * 0.3f,
              r * 0.26f, c * 0.97f);
    if (l.gloves) {
        g.ellipsoid(hand, {0.0f, 0.0f, 0.0f}, {r * 1.15f, r * 0.35f, r * 1.12f}, l.accent * 0.55f);
    }
}

// Where cloth meets cloth: a belt with its buckle, a hem and a stripe across a tee, cuffs at the
// sleeves and trouser legs, seams down the legs and soles under the shoes.
void seams(Builder& g, const eng::BodyLook& l, const eng::BodyFrame& f) {
    auto len = [&](Bone b) { return f.length[eng::boneIndex(b)]; };
    auto rad = [&](Bone b) { return f.radius[eng::boneIndex(b)]; };
    const float b = l.bulk;
    const Vec3 belt = l.bottom * 0.45f;
    g.ellipsoid(Bone::Hips, {0.0f, 0.09f, 0.0f}, {0.14f * b, 0.028f, 0.18f * (0.85f + 0.15f * b)}, belt);
    // At a bulk of 1 the buckle reaches 0.153 forward against the belt's 0.14. The added 0.1 keeps
    // it from going black when the accent is dark.
    g.ellipsoid(Bone::Hips, {0.135f * b, 0.09f, 0.0f}, {0.018f, 0.03f, 0.04f}, l.accent * 0.9f + Vec3{0.1f});
    if (l.outfit == eng::Outfit::Tee || l.outfit == eng::Outfit::Tank) {
        // A band across the chest in the accent colour: the shirt's print.
        const float chestW = 0.21f * l.shoulders * (0.85f + 0.15f * b);
        g.ellipsoid(Bone::Chest, {0.0f, len(Bone::Chest) * 0.42f, 0.0f},
                    {0.153f * b, len(Bone::Chest) * 0.1f, chestW * 1.01f}, l.accent * 0.85f);
        g.ellipsoid(Bone::Spine, {0.0f, len(Bone::Spine) * 0.12f, 0.0f},
                    {0.125f * b, 0.02f, 0.165f * (0.8f + 0.2f * b)}, l.top * 0.7f);
    }
    for (const auto& [thigh, shin, foot] : {std::tuple{Bone::ThighL, Bone::ShinL, Bone::FootL},
                                            std::tuple{Bone::ThighR, Bone::ShinR, Bone::FootR}}) {
        const float r = rad(thigh);
        const float side = thigh == Bone::ThighL ? 1.0f : -1.0f;
        // The outer seam, a darker line down the thigh.
        g.capsule(thigh, {0.0f, -0.02f, side * r * 0.97f}, {0.0f, -len(thigh) * 0.95f, side * r * 0.78f},
                  r * 0.12f, r * 0.1f, l.bottom * 0.6f);
        // The cuff over the shoe, and the sole under it.
        g.ellipsoid(shin, {0.0f, -len(shin) * 0.92f, 0.0f}, {r * 0.68f, 0.025f, r * 0.68f}, l.bottom * 0.65f);
        g.ellipsoid(foot, {0.06f, -len(foot) * 0.85f, 0.0f}, {0.135f, 0.022f, 0.068f}, {0.85f, 0.84f, 0.8f});
    }
    if (l.outfit != eng::Outfit::Tank) {
        for (Bone fore : {Bone::ForearmL, Bone::ForearmR}) {
            // With the test above, this leaves the outfits that are neither tee nor tank, the same
            // set that longSleeves picks in buildBodyMesh.
            const bool sleeve = l.outfit != eng::Outfit::Tee;
            const float r = rad(fore);
            if (sleeve) {
                g.ellipsoid(fore, {0.0f, -len(fore) * 0.9f, 0.0f}, {r * 0.95f, 0.02f, r * 0.95f},
                            l.top * 0.6f);
            }
        }
    }
}

} // namespace

BodyMesh buildBodyMesh(const eng::BodyLook& l, BodyDetail detail, eng::FaceState expression) {
    BodyMesh out;
    // Room set aside to avoid regrowing while parts are added; it is no limit, and the vectors
    // still grow past it.
    out.vertices.reserve(6000);
    out.indices.reserve(30000);
    // The builder holds a reference to out, so out has to stay in place until the last part is
    // added.
    Builder g{out, cutFor(detail)};
    const eng::BodyFrame f = eng::bodyFrame(l);
    auto len = [&](Bone b) { return f.length[eng::boneIndex(b)]; };
    auto rad = [&](Bone b) { return f.radius[eng::boneIndex(b)]; };
    const bool longSleeves = l.outfit != eng::Outfit::Tee && l.outfit != eng::Outfit::Tank;
    const float b = l.bulk;
    // Pelvis, belly and chest.
    g.ellipsoid(Bone::Hips, {0.0f, 0.0f, 0.0f}, {0.13f * b, 0.12f, 0.17f * (0.85f + 0.15f * b)}, l.bottom);
    // Half as tall again as needed to overlap its neighbours: 0.7 of the bone's length either side
    // of the middle covers -0.2 to 1.2 of it, which hides the joints when the body bends. The
    // chest does the same with 0.66.
    g.ellipsoid(Bone::Spine, {0.0f, len(Bone::Spine) * 0.5f, 0.0f},
                {0.12f * b, len(Bone::Spine) * 0.7f, 0.16f * (0.8f + 0.2f * b)}, l.top);
    const float chestW = 0.21f * l.shoulders * (0.85f + 0.15f * b);
    g.ellipsoid(Bone::Chest, {0.0f, len(Bone::Chest) * 0.5f, 0.0f},
                {0.15f * b, len(Bone::Chest) * 0.66f, chestW}, l.top);
    if (l.outfit == eng::Outfit::Suit && g.cut.details) {
        // Shirt front and tie.
        g.ellipsoid(Bone::Chest, {0.11f * b, len(Bone::Chest) * 0.55f, 0.0f},
                    {0.03f, len(Bone::Chest) * 0.45f, 0.05f}, {0.8f, 0.8f, 0.8f});
        g.ellipsoid(Bone::Chest, {0.13f * b, len(Bone::Chest) * 0.45f, 0.0f},
                    {0.02f, len(Bone::Chest) * 0.4f, 0.02f}, l.accent);
    }
    if (l.outfit == eng::Outfit::Coat || l.outfit == eng::Outfit::Suit) {
        // The skirt of the coat, from 0.14 above the hips to 0.38 below. It has no details test,
        // so a coat shows in the shadow's outline too, and it follows the hips rather than the
        // legs.
        g.ellipsoid(Bone::Hips, {-0.01f, -0.12f, 0.0f}, {0.15f * b, 0.26f, 0.19f * b}, l.top * 0.9f, -1.0f);
    }
    if (l.outfit == eng::Outfit::Jacket && g.cut.details) {
        // A collar and a zip stripe.
        g.capsule(Bone::Chest, {0.0f, len(Bone::Chest) * 0.95f, -0.08f},
                  {0.0f, len(Bone::Chest) * 0.95f, 0.08f}, 0.07f * b, 0.07f * b, l.top * 0.8f);
        g.ellipsoid(Bone::Chest, {0.125f * b, len(Bone::Chest) * 0.45f, 0.0f},
                    {0.01f, len(Bone::Chest) * 0.5f, 0.012f}, l.accent);
    }
    g.capsule(Bone::Neck, {0, 0, 0}, {0, len(Bone::Neck), 0}, rad(Bone::Neck), rad(Bone::Neck), l.skin);
    head(g, l, f, expression);
    // Arms.
    for (const auto& [upper, fore, hand] : {std::tuple{Bone::UpperArmL, Bone::ForearmL, Bone::HandL},
                                            std::tuple{Bone::UpperArmR, Bone::ForearmR, Bone::HandR}}) {
        const float r = rad(upper);
        const Vec3 sleeve = l.outfit == eng::Outfit::Tank ? l.skin : l.top;
        // A short sleeve over the upper 45 percent of the arm, wider than the arm's 1.05r. It
        // counts as a detail, so in coarse cuts a tee leaves the arm in skin colour up to the
        // shoulder.
        if (l.outfit == eng::Outfit::Tee && g.cut.details) {
            g.capsule(upper, {0, 0, 0}, {0, -len(upper) * 0.45f, 0}, r * 1.25f, r * 1.15f, l.top);
        }
        g.capsule(upper, {0, 0, 0}, {0, -len(upper), 0}, r * 1.05f, r * 0.9f, longSleeves ? sleeve : l.skin);
        if (l.shoulderPads) {
            // Latitude 0 keeps only the upper half, a dome over the shoulder.
            g.ellipsoid(upper, {0, -0.01f, 0}, {r * 1.7f, r * 1.3f, r * 1.7f}, l.accent, 0.0f);
        }
        // Uses the upper arm's radius and starts at 0.9r, where the upper arm ends, so the elbow
        // shows no step.
        g.capsule(fore, {0, 0, 0}, {0, -len(fore), 0}, r * 0.9f, r * 0.75f,
                  longSleeves ? l.top * 0.9f : l.skin);
        fist(g, l, hand, r, upper == Bone::UpperArmL ? 1.0f : -1.0f);
    }
    if (g.cut.details) {
        seams(g, l, f);
    }
    // Legs and shoes.
    for (const auto& [thigh, shin, foot] : {std::tuple{Bone::ThighL, Bone::ShinL, Bone::FootL},
                                            std::tuple{Bone::ThighR, Bone::ShinR, Bone::FootR}}) {
        const float r = rad(thigh);
        g.capsule(thigh, {0, 0, 0}, {0, -len(thigh), 0}, r, r * 0.8f, l.bottom);
        // Starts at 0.78r, just inside the thigh's end of 0.8r. The half mix comes to 0.9 of the
        // trouser colour, a slight darkening below the knee.
        g.capsule(shin, {0, 0, 0}, {0, -len(shin), 0}, r * 0.78f, r * 0.62f,
                  mix(l.bottom, l.bottom * 0.8f, 0.5f));
        // Set 0.06 ahead of the ankle, so the shoe runs from 0.07 behind it to 0.19 in front. Two
        // extra segments round it smooth the long outline.
        g.ellipsoid(foot, {0.06f, -len(foot) * 0.45f, 0.0f}, {0.13f, 0.055f, 0.065f}, l.shoes, -1.0f,
                    g.cut.around + 2, g.cut.rings);
    }
    return out;
}

} // namespace desktop
