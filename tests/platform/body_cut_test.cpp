#include "content/looks.hpp"
#include "platform/desktop/body_mesh.hpp"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>

namespace {

using desktop::BodyDetail;

desktop::BodyMesh cut(BodyDetail detail, eng::FaceState face = eng::FaceState::Calm) {
    return desktop::buildBodyMesh(content::fighterLook(2), detail, face);
}

std::size_t triangles(const desktop::BodyMesh& m) {
    return m.indices.size() / 3;
}

bool samePlaces(const desktop::BodyMesh& a, const desktop::BodyMesh& b) {
    return std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), b.vertices.end(),
                      [](const desktop::BodyVertex& p, const desktop::BodyVertex& q) {
                          return p.pos[0] == q.pos[0] && p.pos[1] == q.pos[1] && p.pos[2] == q.pos[2];
                      });
}

// The lower qualities draw the crowd in a coarse cut: most of a body's triangles are its small
// parts, so it is far cheaper, yet it keeps a face that still shows what the unit goes through.
TEST(BodyCut, TheCrowdsCutIsCoarseButKeepsAFaceThatChangesWithTheMood) {
    EXPECT_LT(triangles(cut(BodyDetail::Crowd)) * 2, triangles(cut(BodyDetail::Street)));
    EXPECT_GT(triangles(cut(BodyDetail::Crowd)), triangles(cut(BodyDetail::Shadow)));
    EXPECT_FALSE(samePlaces(cut(BodyDetail::Crowd), cut(BodyDetail::Crowd, eng::FaceState::Shout)));
    EXPECT_TRUE(samePlaces(cut(BodyDetail::Shadow), cut(BodyDetail::Shadow, eng::FaceState::Shout)));
}

} // namespace
