// Mesh data the renderer uploads: smooth normals from the triangles, the sub-mesh ranges, and
// the check that keeps a broken mesh from being drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "tests/support/CaseName.h"
#include "tests/support/Near.h"

namespace tenpin {
namespace {

using test::IsNear;

TEST(MeshNormals, FollowTheWindingAndRoundASharedEdge) {
    // Two faces meeting at the edge x = 0: one lying in y = 0 facing +y, one standing in x = 0
    // facing -x. Vertex 4 is used by no triangle.
    Mesh m;
    m.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    m.indices = {0, 1, 2, 0, 1, 3};
    m.recalculateNormals();
    ASSERT_EQ(m.normals.size(), 5u);
    EXPECT_THAT(m.normals[2], IsNear(Vector3(0, 1, 0), 1e-5f));   // only on the floor
    EXPECT_THAT(m.normals[3], IsNear(Vector3(-1, 0, 0), 1e-5f));  // only on the wall
    const float h = 1.0f / std::sqrt(2.0f);
    EXPECT_THAT(m.normals[0], IsNear(Vector3(-h, h, 0), 1e-5f));  // on the edge: both, equally
    EXPECT_THAT(m.normals[1], IsNear(Vector3(-h, h, 0), 1e-5f));
    EXPECT_THAT(m.normals[4], IsNear(Vector3(0, 1, 0), 1e-5f));
}

TEST(MeshNormals, LargerFacesWeighMore) {
    Mesh m;
    // A large triangle facing +y and a small one facing +x share vertex 0.
    m.vertices = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}};
    m.indices = {0, 1, 2, 0, 3, 4};
    m.recalculateNormals();
    EXPECT_GT(m.normals[0].y, 0.99f);
}

TEST(MeshSubMeshes, BeginSubMeshSplitsTheIndexList) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    m.indices = {0, 1, 2};
    ASSERT_EQ(m.drawRanges().size(), 1u);
    EXPECT_EQ(m.drawRanges()[0].indexCount, 3u);
    m.beginSubMesh();
    m.indices.insert(m.indices.end(), {0, 2, 1, 1, 2, 0});
    m.subMeshes.back().indexCount = 6;
    ASSERT_EQ(m.drawRanges().size(), 2u);
    EXPECT_EQ(m.drawRanges()[0].firstIndex, 0u);
    EXPECT_EQ(m.drawRanges()[0].indexCount, 3u);
    EXPECT_EQ(m.drawRanges()[1].firstIndex, 3u);
    EXPECT_EQ(m.drawRanges()[1].indexCount, 6u);
    EXPECT_TRUE(m.isValid());
}

struct BrokenMesh {
    std::string what;
    Mesh mesh;
};

class MeshValidity : public ::testing::TestWithParam<BrokenMesh> {};

TEST_P(MeshValidity, ABrokenMeshIsNotDrawable) {
    EXPECT_FALSE(GetParam().mesh.isValid()) << GetParam().what;
}

Mesh triangle() {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    m.indices = {0, 1, 2};
    return m;
}

std::vector<BrokenMesh> brokenMeshes() {
    std::vector<BrokenMesh> out;
    Mesh m = triangle();
    m.indices[2] = 3;
    out.push_back({"an index past the vertices", m});
    m = triangle();
    m.indices.push_back(0);
    out.push_back({"a partial triangle", m});
    m = triangle();
    m.normals = {{0, 1, 0}};
    out.push_back({"fewer normals than vertices", m});
    m = triangle();
    m.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    out.push_back({"more uvs than vertices", m});
    m = triangle();
    m.subMeshes = {{0, 6}};
    out.push_back({"a sub-mesh past the indices", m});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Broken, MeshValidity, ::testing::ValuesIn(brokenMeshes()),
                         [](const ::testing::TestParamInfo<BrokenMesh>& c) {
                             return test::nameOf(c.param.what);
                         });

TEST(MeshValidity, AMeshWithoutNormalsOrUvsIsDrawable) {
    EXPECT_TRUE(triangle().isValid());
    EXPECT_TRUE(Mesh{}.isValid());
}

}  // namespace
}  // namespace tenpin
