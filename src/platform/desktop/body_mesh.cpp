/*
 * Builds a body's triangle mesh from its look by adding overlapping ellipsoids and capsules to one
 * vertex list and one index list. buildBodyMesh picks the segment counts for the detail, takes
 * bone lengths and radii from the body frame, then lays down torso, neck, head, arms and legs.
 * Each shape notes its base index, pushes its vertices and has grid() join them. Positions stay in
 * the frame of the bone that the vertex names, so a pose needs only new bone matrices, not a new
 * mesh.
 */
#include "platform/desktop/body_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace desktop {

namespace {

using eng::Bone;
using eng::Vec3;

constexpr float kPi = 3.14159265f;

// How finely each kind of part is cut, per detail: segments round, rings from pole to pole (or
// along a capsule's end), and the same for the small parts of the face.
struct Cut {
    int around;
    int rings;
    int capRings;
    int faceAround;
    int faceRings;
    int headAround;
    int headRings;
    // The face, the hair's strands and the outfit's trims; a shadow needs none of them.
    bool details;
};

constexpr Cut cutFor(BodyDetail d) {
    switch (d) {
    case BodyDetail::Street:
        return {6, 4, 1, 5, 3, 8, 5, true};
    case BodyDetail::Shadow:
        return {5, 3, 1, 4, 3, 6, 4, false};
    case BodyDetail::Full:
        // Full leaves the switch for the return below, as would a value outside the enum.
        break;
    }
    return {8, 6, 2, 8, 6, 12, 8, true};
}

// Appends shapes to a mesh it only refers to, so the mesh must outlive it. Shapes share no
// vertices, and one can be added or dropped without touching the rest.
struct Builder {
    BodyMesh& out;
    Cut cut;

    // The index the next vertex will get. A shape must read it before pushing its first vertex, as
    // the base for grid().
    std::uint32_t next() const { return static_cast<std::uint32_t>(out.vertices.size()); }
    // Triangles over a grid of rows x cols vertices laid out from `base`.
    void grid(std::uint32_t base, int rows, int cols) {
        for (int j = 0; j + 1 < rows; ++j) {
            for (int i = 0; i + 1 < cols; ++i) {
                // With base 0 and 9 columns, row 1 and column 2 give a = 11, b = 12, c = 20 and d
                // = 21, so the triangles are (11, 21, 12) and (11, 20, 21). This order makes them
                // face outwards, which face culling depends on.
                const std::uint32_t a = base + static_cast<std::uint32_t>(j * cols + i);
                const std::uint32_t b = a + 1;
                const std::uint32_t c = a + static_cast<std::uint32_t>(cols);
                const std::uint32_t d = c + 1;
                // Rows that meet at a pole or a cap's rim give triangles of no area: left out.
                triangle(a, d, b);
                triangle(a, c, d);
            }
        }
    }

    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        auto at = [this](std::uint32_t i) {
            const BodyVertex& v = out.vertices[i];
            return Vec3{v.pos[0], v.pos[1], v.pos[2]};
        };
        const Vec3 pa = at(a);
        const Vec3 pb = at(b);
        const Vec3 pc = at(c);
        // The length of the cross product is twice the triangle's area. A rejected triangle leaves
        // its vertices in the list, so the indices of later ones do not shift.
        if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-9f) {
            return;
        }
        out.indices.insert(out.indices.end(), {a, b, c});
    }

    void vertex(Vec3 p, Vec3 n, Vec3 c, Bone b) {
        // The normal may come in at any length but zero, which would turn into NaN here.
        n = glm::normalize(n);
        out.vertices.push_back(
            {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.x, c.y, c.z}, static_cast<float>(eng::boneIndex(b))});
    }

    // An ellipsoid with radii r round `center`; `fromLat` > 0 keeps only its top (a cap).
    void ellipsoid(Bone b, Vec3 center, Vec3 r, Vec3 color, float fromLat = -1.0f, int around = 0,
                   int rings = 0) {
        // Zero means the cut's own count. The full cut's 8 round and 6 rings give 7 x 9 = 63
        // vertices and, without the empty triangles at the poles, 80 triangles.
        around = around > 0 ? around : cut.around;
        rings = rings > 0 ? rings : cut.rings;
        auto at = [&](int i, int j, Vec3& p, Vec3& n) {
            const float lat = -0.5f * kPi + kPi * static_cast<float>(j) / static_cast<float>(rings);
            // fromLat is the sine of the lowest latitude kept: -1 keeps the whole shape, 0 the
            // upper half. At 0.25 with 6 rings, the rows at -90, -60, -30 and 0 degrees all move
            // up to 14.5, where the strips between them have no area and drop out. The cap is left
            // open underneath.
            const float la = std::max(lat, std::asin(std::clamp(fromLat, -1.0f, 1.0f)));
            const float lon = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(around);
            const Vec3 u{std::cos(la) * std::cos(lon), std::sin(la), std::cos(la) * std::sin(lon)};
            p = center + u * r;
            // Divided by the radii, not multiplied: on a stretched shape the normal leans away
            // from the long axis. With r = (2, 1, 1) and u = (0.7, 0.7, 0), the point is at (1.4,
            // 0.7, 0) but the normal is (0.35, 0.7, 0). No radius may be zero.
            n = u / r;
        };
        const std::uint32_t base = next();
        for (int j = 0; j <= rings; ++j) {
            // The last column repeats the first, because grid() does not wrap round.
            for (int i = 0; i <= around; ++i) {
                Vec3 p, n;
                at(i, j, p, n);
                vertex(p, n, color, b);
            }
        }
        grid(base, rings + 1, around + 1);
    }

    // A capsule from a to b (in the bone's frame), radius ra at a and rb at b.
    void capsule(Bone bone, Vec3 a, Vec3 b, float ra, float rb, Vec3 color) {
        // The two ends must differ, or the axis has no direction and becomes NaN.
        const Vec3 axis = glm::normalize(b - a);
        // The helper vector must not run along the axis, or the cross product vanishes. A limb
        // straight down its bone has axis.y = -1 and so takes the x axis.
        const Vec3 side = std::fabs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3{0, 1, 0}))
                                                   : glm::normalize(glm::cross(axis, Vec3{1, 0, 0}));
        // The order of this product matters: axis x up gives side, so the triangles from grid()
        // face outwards. Swapped, the capsule would be inside out.
        const Vec3 up = glm::cross(side, axis);
        const float len = glm::length(b - a);
        // Rings along the axis: a hemisphere at each end and the shaft between.
        const float cap = static_cast<float>(cut.capRings);
        std::vector<std::pair<float, float>> rings; // (distance along the axis, radius)
        // Counts down so that the rings run from the tip beyond a to the tip beyond b. With
        // capRings = 2 there are six, at -ra, -0.71 ra, 0, len, len + 0.71 rb and len + rb; the
        // first and last have a radius of about zero.
        for (int k = cut.capRings; k >= 0; --k) {
            const float t = 0.5f * kPi * static_cast<float>(k) / cap;
            rings.push_back({-ra * std::sin(t), ra * std::cos(t)});
        }
        for (int k = 0; k <= cut.capRings; ++k) {
            const float t = 0.5f * kPi * static_cast<float>(k) / cap;
            rings.push_back({len + rb * std::sin(t), rb * std::cos(t)});
        }
        // Tilts the shaft's normals towards the thinner end: ra = 0.1, rb = 0.06 and len = 0.4
        // give 0.1. The lower bound keeps a very short capsule from dividing by almost nothing.
        const float slope = (ra - rb) / std::max(1e-3f, len);
        auto at = [&](std::size_t j, int i, Vec3& p, Vec3& n) {
            const float lon = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(cut.around);
            const Vec3 radial = side * std::cos(lon) + up * std::sin(lon);
            const auto [d, r] = rings[j];
            p = a + axis * d + radial * r;
            // The rims, at exactly 0 and len, fall through to the shaft's normal.
            if (d < 0.0f) {
                n = p - a;
            } else if (d > len) {
                n = p - b;
            } else {
                n = radial + axis * slope;
            }
            // An end of almost no radius puts the point on a or b itself and leaves no normal; it
            // then points out along the axis.
            if (glm::length(n) < 1e-5f) {
                n = d <= 0.0f ? -axis : axis;
            }
        };
        const std::uint32_t base = next();
        for (std::size_t j = 0; j < rings.size(); ++j) {
            for (int i = 0; i <= cut.around; ++i) {
                Vec3 p, n;
                at(j, i, p, n);
                vertex(p, n, color, bone);
            }
        }
        grid(base, static_cast<int>(rings.size()), cut.around + 1);
    }
};

Vec3 mix(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// Eyes, brows, ears, nose, mouth and beard on the head round `c` of radius r.
void face(Builder& g, const eng::BodyLook& l, Vec3 c, float r) {
    const Bone H = Bone::Head;
    const int fa = g.cut.faceAround;
    const int fr = g.cut.faceRings;
    // The flat parts get two rings fewer, but at least three: 6 becomes 4 in full, and 3 stays 3
    // in the street.
    const int fl = std::max(3, fr - 2);
    const Vec3 white{0.9f, 0.9f, 0.88f};
    const Vec3 dark{0.02f, 0.02f, 0.03f};
    for (float side : {-1.0f, 1.0f}) {
        // In the head's frame +x is forward, y is up and z runs from side to side.
        const Vec3 eye = c + Vec3{r * 0.8f, r * 0.12f, side * r * 0.36f};
        if (l.headgear == eng::Headgear::Shades) {
            g.ellipsoid(H, eye + Vec3{r * 0.08f, 0, 0}, {r * 0.14f, r * 0.18f, r * 0.3f}, dark);
        } else {
            g.ellipsoid(H, eye, {r * 0.14f, r * 0.17f, r * 0.17f}, white, -1.0f, fa, fr);
            // The pupil's front lies at 0.11 r + 0.06 r = 0.17 r, just beyond the white's 0.14 r;
            // set further back, it would sink into the eye.
            g.ellipsoid(H, eye + Vec3{r * 0.11f, -r * 0.01f, 0.0f}, {r * 0.06f, r * 0.1f, r * 0.09f}, dark,
                        -1.0f, fa, fr);
        }
        // Brows.
        g.ellipsoid(H, c + Vec3{r * 0.86f, r * 0.42f, side * r * 0.36f}, {r * 0.08f, r * 0.06f, r * 0.24f},
                    l.hair * 0.7f, -1.0f, fa, fl);
        // Ears.
        g.ellipsoid(H, c + Vec3{-r * 0.05f, r * 0.02f, side * r * 0.9f}, {r * 0.16f, r * 0.24f, r * 0.1f},
                    l.skin * 0.9f, -1.0f, fa, fl);
    }
    // Nose and mouth.
    g.ellipsoid(H, c + Vec3{r * 0.98f, -r * 0.12f, 0.0f}, {r * 0.14f, r * 0.17f, r * 0.12f}, l.skin * 0.95f,
                -1.0f, fa, fl);
    g.ellipsoid(H, c + Vec3{r * 0.84f, -r * 0.5f, 0.0f}, {r * 0.08f, r * 0.05f, r * 0.3f},
                {0.35f, 0.06f, 0.06f}, -1.0f, fa, fl);
    if (l.beard) {
        g.ellipsoid(H, c + Vec3{r * 0.45f, -r * 0.6f, 0.0f}, {r * 0.55f, r * 0.42f, r * 0.72f}, l.hair,
                    -1.0f);
    }
}

void head(Builder& g, const eng::BodyLook& l, const eng::BodyFrame& f) {
    const float r = f.radius[eng::boneIndex(Bone::Head)];
    // The bone's origin is at the base of the head. The skull reaches from 0.95 r - 1.08 r = -0.13
    // r, a little into the neck, up to 2.03 r.
    const Vec3 c{0.0f, r * 0.95f, 0.0f};
    const Bone H = Bone::Head;
    g.ellipsoid(H, c, {r * 0.98f, r * 1.08f, r * 0.92f}, l.skin, -1.0f, g.cut.headAround, g.cut.headRings);
    // The jaw, a little forward and down.
    g.ellipsoid(H, c + Vec3{r * 0.18f, -r * 0.45f, 0.0f}, {r * 0.75f, r * 0.55f, r * 0.7f}, l.skin);
    if (g.cut.details) {
        face(g, l, c, r);
    }
    // Hair.
    const Vec3 hc = c + Vec3{-r * 0.08f, r * 0.08f, 0.0f};
    switch (l.hairStyle) {
    case eng::HairStyle::Short:
        // The hairline is at 0.08 r + 0.25 x 1.1 r = 0.355 r above the head's centre.
        g.ellipsoid(H, hc, {r * 1.04f, r * 1.1f, r * 1.0f}, l.hair, 0.25f);
        break;
    case eng::HairStyle::Slick:
        g.ellipsoid(H, hc + Vec3{-r * 0.05f, 0, 0}, {r * 1.06f, r * 1.08f, r * 1.02f}, l.hair, 0.05f);
        break;
    case eng::HairStyle::Spiky:
        g.ellipsoid(H, hc, {r * 1.04f, r * 1.1f, r * 1.0f}, l.hair, 0.25f);
        // Seven spikes, fanned from -1.1 to 1.12 radians, start at 0.7 r under the hair and end at
        // 1.55 r. The test on details leaves them out of the shadow.
        for (int i = 0; g.cut.details && i < 7; ++i) {
            const float a = -1.1f + 0.37f * static_cast<float>(i);
            const Vec3 dir{std::sin(a) * 0.5f - 0.3f, std::cos(a), std::sin(a * 2.3f) * 0.5f};
            g.capsule(H, hc + glm::normalize(dir) * r * 0.7f, hc + glm::normalize(dir) * r * 1.55f, r * 0.22f,
                      r * 0.03f, l.hair);
        }
        break;
    case eng::HairStyle::Ponytail:
        g.ellipsoid(H, hc, {r * 1.05f, r * 1.12f, r * 1.02f}, l.hair, 0.1f);
        g.capsule(H, c + Vec3{-r * 1.05f, r * 0.6f, 0.0f}, c + Vec3{-r * 1.5f, -r * 1.1f, 0.0f}, r * 0.28f,
                  r * 0.12f, l.hair);
        break;
    case eng::HairStyle::Mohawk:
        g.ellipsoid(H, hc + Vec3{0.0f, r * 0.5f, 0.0f}, {r * 1.0f, r * 0.8f, r * 0.16f}, l.hair, 0.0f);
        break;
    case eng::HairStyle::Bald:
        break;
    }
    // Headgear goes on over the hair, which has already been added and stays.
    switch (l.headgear) {
    case eng::Headgear::Cap:
        g.ellipsoid(H, hc + Vec3{0, r * 0.05f, 0}, {r * 1.08f, r * 1.05f, r * 1.06f}, l.top * 0.8f, 0.3f);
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
    // Shades add nothing here: face() puts them in place of the eyes.
    case eng::Headgear::Shades:
    case eng::Headgear::None:
        break;
    }
}

} // namespace

BodyMesh buildBodyMesh(const eng::BodyLook& l, BodyDetail detail) {
    BodyMesh out;
    // Only room set aside to save regrowth; both lists can still grow past it.
    out.vertices.reserve(6000);
    out.indices.reserve(30000);
    Builder g{out, cutFor(detail)};
    const eng::BodyFrame f = eng::bodyFrame(l);
    auto len = [&](Bone b) { return f.length[eng::boneIndex(b)]; };
    auto rad = [&](Bone b) { return f.radius[eng::boneIndex(b)]; };
    const bool longSleeves = l.outfit != eng::Outfit::Tee && l.outfit != eng::Outfit::Tank;
    const float b = l.bulk;
    // Pelvis, belly and chest.
    g.ellipsoid(Bone::Hips, {0.0f, 0.0f, 0.0f}, {0.13f * b, 0.12f, 0.17f * (0.85f + 0.15f * b)}, l.bottom);
    // Centred at half the bone with a half-height of 0.7 of it, the belly runs 20% past each end,
    // so it overlaps its neighbours when the back bends.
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
    // No test on details: the skirt changes the outline, so the shadow has it too. It rides the
    // hips and does not follow the legs.
    if (l.outfit == eng::Outfit::Coat || l.outfit == eng::Outfit::Suit) {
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
    head(g, l, f);
    // Arms.
    for (const auto& [upper, fore, hand] : {std::tuple{Bone::UpperArmL, Bone::ForearmL, Bone::HandL},
                                            std::tuple{Bone::UpperArmR, Bone::ForearmR, Bone::HandR}}) {
        // The upper arm's radius sizes the whole arm. Both arm capsules are 0.9 r at the elbow, so
        // they meet without a step; change them together.
        const float r = rad(upper);
        const Vec3 sleeve = l.outfit == eng::Outfit::Tank ? l.skin : l.top;
        // A short sleeve over the top 45% of the arm, wider than the 1.05 r arm beneath so that it
        // shows.
        if (l.outfit == eng::Outfit::Tee && g.cut.details) {
            g.capsule(upper, {0, 0, 0}, {0, -len(upper) * 0.45f, 0}, r * 1.25f, r * 1.15f, l.top);
        }
        g.capsule(upper, {0, 0, 0}, {0, -len(upper), 0}, r * 1.05f, r * 0.9f, longSleeves ? sleeve : l.skin);
        if (l.shoulderPads) {
            // The 0.0 keeps the upper half: a dome over the shoulder.
            g.ellipsoid(upper, {0, -0.01f, 0}, {r * 1.7f, r * 1.3f, r * 1.7f}, l.accent, 0.0f);
        }
        g.capsule(fore, {0, 0, 0}, {0, -len(fore), 0}, r * 0.9f, r * 0.75f,
                  longSleeves ? l.top * 0.9f : l.skin);
        const Vec3 fist = l.gloves ? l.accent * 0.8f : l.skin;
        g.ellipsoid(hand, {0.0f, -0.045f, 0.0f}, {r * 1.1f, r * 1.3f, r * 1.0f}, fist);
    }
    // Legs and shoes.
    for (const auto& [thigh, shin, foot] : {std::tuple{Bone::ThighL, Bone::ShinL, Bone::FootL},
                                            std::tuple{Bone::ThighR, Bone::ShinR, Bone::FootR}}) {
        const float r = rad(thigh);
        g.capsule(thigh, {0, 0, 0}, {0, -len(thigh), 0}, r, r * 0.8f, l.bottom);
        // Halfway between the full colour and 0.8 of it, so the shins come out at 0.9.
        g.capsule(shin, {0, 0, 0}, {0, -len(shin), 0}, r * 0.78f, r * 0.62f,
                  mix(l.bottom, l.bottom * 0.8f, 0.5f));
        // Set 0.06 forward with a half-length of 0.13, the shoe reaches 0.19 ahead of the ankle
        // and 0.07 behind. Two extra segments keep the long shape round.
        g.ellipsoid(foot, {0.06f, -len(foot) * 0.45f, 0.0f}, {0.13f, 0.055f, 0.065f}, l.shoes, -1.0f,
                    g.cut.around + 2, g.cut.rings);
    }
    return out;
}

} // namespace desktop
