// The scene's meshes as the renderer draws them: every triangle winds so that its front faces
// out and agrees with its normals (else culling hides it or lighting turns it black), the
// normals are unit length, and the pin's stripes are a sub-mesh of their own round the neck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "scene/PinShape.h"
#include "scene/SceneMeshes.h"

namespace tenpin::scene {
namespace {

struct MeshCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 inside;  // a point inside (closed shapes) the faces must face away from
    bool closed;
};

class SceneMeshWinding : public ::testing::TestWithParam<MeshCase> {};

TEST_P(SceneMeshWinding, FrontFacesPointOutAndAgreeWithTheNormals) {
    const std::shared_ptr<Mesh> mesh = GetParam().make();
    ASSERT_TRUE(mesh->isValid());
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->uvs.size(), mesh->vertices.size());
    for (const Vector3& n : mesh->normals) {
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
    int wrongWinding = 0, inward = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        const Vector3 a = mesh->vertices[mesh->indices[i]];
        const Vector3 b = mesh->vertices[mesh->indices[i + 1]];
        const Vector3 c = mesh->vertices[mesh->indices[i + 2]];
        const Vector3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-10f) {
            continue;  // a sliver at a pole
        }
        const Vector3 normals = mesh->normals[mesh->indices[i]] +
                                mesh->normals[mesh->indices[i + 1]] +
                                mesh->normals[mesh->indices[i + 2]];
        wrongWinding += glm::dot(face, normals) <= 0.0f ? 1 : 0;
        if (GetParam().closed) {
            inward += glm::dot(face, (a + b + c) / 3.0f - GetParam().inside) <= 0.0f ? 1 : 0;
        }
    }
    EXPECT_EQ(wrongWinding, 0);
    EXPECT_EQ(inward, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SceneMeshWinding,
    ::testing::Values(
        MeshCase{"box",
                 [] {
                     auto m = std::make_shared<Mesh>();
                     appendBox(*m, {0.5f, 0.2f, 3.0f}, {1, 2, 3},
                               glm::angleAxis(0.4f, glm::normalize(Vector3(1, 2, 0.5f))));
                     return m;
                 },
                 {1, 2, 3},
                 true},
        MeshCase{"sphere", [] { return sphereMesh("ball", 0.108f, 16, 32); }, {0, 0, 0}, true},
        MeshCase{"pin", [] { return pinMesh(); }, {0, 0.19f, 0}, false},
        MeshCase{"arrow", [] { return arrowMesh("arrow", 0.15f, 0.04f); }, {0, -1, 0}, true},
        MeshCase{"disc",
                 [] {
                     auto m = std::make_shared<Mesh>();
                     appendDisc(*m, {1, 0.12f, 2}, 0.03f);
                     return m;
                 },
                 {1, -1, 2},
                 true},
        MeshCase{"floor",
                 [] {
                     auto m = std::make_shared<Mesh>();
                     appendFloorRect(*m, -1.49f, -6.9f, -0.35f, 12.25f, 0.12f);
                     return m;
                 },
                 {-0.9f, -1.0f, 3.0f},
                 true}),
    [](const auto& shape) { return shape.param.name; });

TEST(PinMesh, TheStripesAreASubMeshRoundTheNeck) {
    // The full pin and the coarse one of the neighbouring lanes (every third ring).
    const std::shared_ptr<Mesh> full = pinMesh();
    for (const std::shared_ptr<Mesh>& pin : {full, pinMesh(8, 3)}) {
        SCOPED_TRACE(pin->indices.size());
        ASSERT_EQ(pin->drawRanges().size(), 2u);
        const SubMesh stripes = pin->drawRanges()[1];
        ASSERT_GT(stripes.indexCount, 0u);
        float low = 1.0f, high = 0.0f, top = 0.0f;
        for (std::uint32_t i = 0; i < stripes.indexCount; ++i) {
            const float y = pin->vertices[pin->indices[stripes.firstIndex + i]].y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        for (const Vector3& v : pin->vertices) {
            top = std::max(top, v.y);
        }
        // Between 8.9 and 10.4 inches above the base, where the pin is at its narrowest.
        EXPECT_GT(low, 8.9f * 0.0254f);
        EXPECT_LT(high, 10.4f * 0.0254f);
        EXPECT_NEAR(top, PinDimensions::height, 1e-5f);
        EXPECT_EQ(pin->drawRanges()[0].indexCount + stripes.indexCount, pin->indices.size());
    }
    EXPECT_LT(pinMesh(8, 3)->indices.size(), pinMesh(8)->indices.size() / 2);
}

// Box faces and floor rectangles are grids of cells no more than kMaxCellSize across (the
// renderer lights at the vertices): every triangle is small, and together they cover the
// surface once, with texture coordinates in metres along it.
TEST(SceneMeshGrids, LargeFacesAreCoveredOnceBySmallCells) {
    const struct {
        const char* name;
        std::function<void(Mesh&)> make;
        float area;
    } kCases[] = {
        {"floor", [](Mesh& m) { appendFloorRect(m, -1.49f, -6.9f, -0.35f, 12.25f, 0.12f); },
         1.14f * 19.15f},
        {"box",
         [](Mesh& m) {
             appendBox(m, {0.5f, 0.01f, 11.6f}, {1, 2, 3});
         },
         2.0f * (1.0f * 0.02f + 0.02f * 23.2f + 23.2f * 1.0f)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Mesh m;
        c.make(m);
        ASSERT_TRUE(m.isValid());
        float area = 0.0f, longest = 0.0f;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3 a = m.vertices[m.indices[i]];
            const Vector3 b = m.vertices[m.indices[i + 1]];
            const Vector3 d = m.vertices[m.indices[i + 2]];
            area += 0.5f * glm::length(glm::cross(b - a, d - a));
            longest =
                std::max({longest, glm::distance(a, b), glm::distance(b, d), glm::distance(d, a)});
        }
        EXPECT_NEAR(area, c.area, c.area * 1e-4f);
        EXPECT_LE(longest, kMaxCellSize * std::sqrt(2.0f) + 1e-4f);
        EXPECT_GT(m.indices.size(), 2u * 3u * 19u);  // the long side is cut
    }
    Mesh floor;
    appendFloorRect(floor, -1.49f, -6.9f, -0.35f, 12.25f, 0.12f);
    for (size_t i = 0; i < floor.vertices.size(); ++i) {
        EXPECT_NEAR(floor.uvs[i].x, floor.vertices[i].x + 1.49f, 1e-4f);
        EXPECT_NEAR(floor.uvs[i].y, floor.vertices[i].z + 6.9f, 1e-4f);
    }
}

TEST(MergedMeshes, SubMeshesStayGroupedWhenMeshesAreJoined) {
    const std::shared_ptr<Mesh> pin = pinMesh(8);
    Mesh rack;
    appendTransformed(rack, *pin, glm::translate(Matrix4(1.0f), Vector3(1, 0, 0)));
    appendTransformed(rack, *pin, glm::translate(Matrix4(1.0f), Vector3(2, 0, 0)));
    ASSERT_TRUE(rack.isValid());
    ASSERT_EQ(rack.drawRanges().size(), 2u);
    EXPECT_EQ(rack.drawRanges()[1].indexCount, 2 * pin->drawRanges()[1].indexCount);
    for (std::uint32_t i = 0; i < rack.drawRanges()[1].indexCount; ++i) {
        const float y = rack.vertices[rack.indices[rack.drawRanges()[1].firstIndex + i]].y;
        EXPECT_GT(y, 8.9f * 0.0254f);
    }
    EXPECT_NEAR(rack.vertices[pin->vertices.size()].x, pin->vertices[0].x + 2.0f, 1e-5f);
}

}  // namespace
}  // namespace tenpin::scene
