#pragma once

#include "engine/body.hpp"
#include "engine/draw_list.hpp"
#include "platform/desktop/body_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// What the body mesh's files share: the cut of each detail and the builder of rounded parts.
namespace desktop::bodyparts {

using eng::Bone;
using eng::Vec3;

inline constexpr float kPi = 3.14159265f;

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
    // The hair's strands, the fists' knuckles and the outfit's trims; a shadow needs none of them.
    bool details;
    // The eyes, brows, mouth, nose and ears.
    bool face;
};

constexpr Cut cutFor(BodyDetail d) {
    switch (d) {
    case BodyDetail::Street:
        return {6, 4, 1, 5, 3, 8, 5, true, true};
    case BodyDetail::Shadow:
        return {5, 3, 1, 4, 3, 6, 4, false, false};
    case BodyDetail::Crowd:
        return {5, 3, 1, 4, 3, 6, 4, false, true};
    case BodyDetail::Full:
        break;
    }
    return {8, 6, 2, 8, 6, 12, 8, true, true};
}

struct Builder {
    BodyMesh& out;
    Cut cut;

    std::uint32_t next() const { return static_cast<std::uint32_t>(out.vertices.size()); }
    // Triangles over a grid of rows x cols vertices laid out from `base`.
    void grid(std::uint32_t base, int rows, int cols) {
        for (int j = 0; j + 1 < rows; ++j) {
            for (int i = 0; i + 1 < cols; ++i) {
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
        if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-9f) {
            return;
        }
        out.indices.insert(out.indices.end(), {a, b, c});
    }

    void vertex(Vec3 p, Vec3 n, Vec3 c, Bone b) {
        n = glm::normalize(n);
        out.vertices.push_back(
            {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.x, c.y, c.z}, static_cast<float>(eng::boneIndex(b))});
    }

    // An ellipsoid with radii r round `center`; `fromLat` > 0 keeps only its top (a cap).
    void ellipsoid(Bone b, Vec3 center, Vec3 r, Vec3 color, float fromLat = -1.0f, int around = 0,
                   int rings = 0) {
        around = around > 0 ? around : cut.around;
        rings = rings > 0 ? rings : cut.rings;
        auto at = [&](int i, int j, Vec3& p, Vec3& n) {
            const float lat = -0.5f * kPi + kPi * static_cast<float>(j) / static_cast<float>(rings);
            const float la = std::max(lat, std::asin(std::clamp(fromLat, -1.0f, 1.0f)));
            const float lon = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(around);
            const Vec3 u{std::cos(la) * std::cos(lon), std::sin(la), std::cos(la) * std::sin(lon)};
            p = center + u * r;
            n = u / r;
        };
        const std::uint32_t base = next();
        for (int j = 0; j <= rings; ++j) {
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
        const Vec3 axis = glm::normalize(b - a);
        const Vec3 side = std::fabs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3{0, 1, 0}))
                                                   : glm::normalize(glm::cross(axis, Vec3{1, 0, 0}));
        const Vec3 up = glm::cross(side, axis);
        const float len = glm::length(b - a);
        // Rings along the axis: a hemisphere at each end and the shaft between.
        const float cap = static_cast<float>(cut.capRings);
        std::vector<std::pair<float, float>> rings; // (distance along the axis, radius)
        for (int k = cut.capRings; k >= 0; --k) {
            const float t = 0.5f * kPi * static_cast<float>(k) / cap;
            rings.push_back({-ra * std::sin(t), ra * std::cos(t)});
        }
        for (int k = 0; k <= cut.capRings; ++k) {
            const float t = 0.5f * kPi * static_cast<float>(k) / cap;
            rings.push_back({len + rb * std::sin(t), rb * std::cos(t)});
        }
        const float slope = (ra - rb) / std::max(1e-3f, len);
        auto at = [&](std::size_t j, int i, Vec3& p, Vec3& n) {
            const float lon = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(cut.around);
            const Vec3 radial = side * std::cos(lon) + up * std::sin(lon);
            const auto [d, r] = rings[j];
            p = a + axis * d + radial * r;
            if (d < 0.0f) {
                n = p - a;
            } else if (d > len) {
                n = p - b;
            } else {
                n = radial + axis * slope;
            }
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

inline Vec3 mix(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// Eyes, brows, ears, nose, mouth and beard on the head round `c` of radius r, as `face` shows.
void face(Builder& g, const eng::BodyLook& l, Vec3 c, float r, eng::FaceState face);

} // namespace desktop::bodyparts
