/*
 * Builds triangle meshes as parallel vertex, normal and texture coordinate lists with one index
 * list. Box faces and floor rectangles share one grid routine, and a sphere is a half circle
 * passed to the lathe. The append functions note the target's vertex count before they add points
 * and offset their indices by it, so pieces can be joined in one mesh. Where sub-meshes are
 * involved, indices are first gathered per group, because a sub-mesh is one contiguous range of
 * the index list.
 */
#include "scene/SceneMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/Mesh.h"

namespace tenpin::scene {

namespace {

// Taken before vertices are added, this is the index the next one will get.
std::uint32_t vertexCount(const Mesh& mesh) {
    return static_cast<std::uint32_t>(mesh.vertices.size());
}

// Pushes to all three lists together, so one index refers to the same vertex in each of them.
void addVertex(Mesh& mesh, const Vector3& p, const Vector3& n, const Vector2& uv) {
    mesh.vertices.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
}

// The quad p0, p0 + a, p0 + a + b, p0 + b (corners 0 to 3) as a grid of cells at most
// `cellSize` across, each cell two triangles wound as (0, 1, 2), (0, 2, 3), or the other way
// round when `flip`; a point p0 + s a + t b (s, t from 0 to 1) gets uv0 + s uvA + t uvB.
void addQuadGrid(Mesh& mesh, const Vector3& p0, const Vector3& a, const Vector3& b,
                 const Vector3& normal, const Vector2& uv0, const Vector2& uvA, const Vector2& uvB,
                 bool flip, float cellSize) {
    // Rounds up, so a 2.5 m edge with 1 m cells gives 3 cells of about 0.83 m. The 1e-4 absorbs
    // rounding error: an edge of 2.00001 m stays at 2 cells instead of becoming 3. An edge of no
    // length still gets one cell, which keeps the divisions by na and nb valid.
    const auto cells = [&](const Vector3& edge) {
        return std::max(1, static_cast<int>(std::ceil(glm::length(edge) / cellSize - 1e-4f)));
    };
    const int na = cells(a), nb = cells(b);
    const std::uint32_t base = vertexCount(mesh);
    for (int j = 0; j <= nb; ++j) {
        for (int i = 0; i <= na; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(na);
            const float t = static_cast<float>(j) / static_cast<float>(nb);
            addVertex(mesh, p0 + s * a + t * b, normal, uv0 + s * uvA + t * uvB);
        }
    }
    // Vertices lie row by row along a, na + 1 to a row, because a row of na cells has one more
    // point than cells.
    const auto at = [&](int i, int j) {
        return base + static_cast<std::uint32_t>(j * (na + 1) + i);
    };
    for (int j = 0; j < nb; ++j) {
        for (int i = 0; i < na; ++i) {
            // Corners run round the cell, so both triangles share the diagonal c0 to c2 and face
            // the same way.
            const std::uint32_t c0 = at(i, j), c1 = at(i + 1, j), c2 = at(i + 1, j + 1),
                                c3 = at(i, j + 1);
            if (flip) {
                mesh.indices.insert(mesh.indices.end(), {c0, c2, c1, c0, c3, c2});
            } else {
                mesh.indices.insert(mesh.indices.end(), {c0, c1, c2, c0, c2, c3});
            }
        }
    }
}

}  // namespace

void appendBox(Mesh& mesh, const Vector3& halfExtents, const Vector3& center,
               const Quaternion& rotation, float cellSize) {
    // For each axis: the two in-face axes whose coordinates are u and v.
    constexpr int kFaceAxes[3][2] = {{2, 1}, {0, 2}, {0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {-1.0f, 1.0f}) {
            Vector3 n(0.0f);
            n[axis] = sign;
            const int ua = kFaceAxes[axis][0];
            const int va = kFaceAxes[axis][1];
            const auto corner = [&](float cu, float cv) {
                // Multiplying by n leaves only the normal's component, and the two in-face
                // components are then filled in. Rotation comes before the offset, so the box
                // turns about its own centre.
                Vector3 p = n * halfExtents[axis];
                p[ua] = cu * halfExtents[ua];
                p[va] = cv * halfExtents[va];
                return center + rotation * p;
            };
            const Vector3 p0 = corner(-1.0f, -1.0f);
            Vector3 eu(0.0f), ev(0.0f);
            eu[ua] = 1.0f;
            ev[va] = 1.0f;
            // The winding is decided before rotation, which does not change handedness. For the +x
            // face, u is z and v is y, and z cross y is -x, against the normal, so the quad is
            // flipped; the -x face is not. The coordinates span the full edge lengths, twice the
            // half extents.
            addQuadGrid(mesh, p0, corner(1.0f, -1.0f) - p0, corner(-1.0f, 1.0f) - p0, rotation * n,
                        Vector2(0.0f), Vector2(2.0f * halfExtents[ua], 0.0f),
                        Vector2(0.0f, 2.0f * halfExtents[va]),
                        glm::dot(glm::cross(eu, ev), n) <= 0.0f, cellSize);
        }
    }
}

std::shared_ptr<Mesh> boxMesh(const char* name, const Vector3& halfExtents) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    appendBox(*mesh, halfExtents);
    return mesh;
}

// Points are (height, radius), so x is the height and y the radius. Heights should rise along the
// outline: both the outward normals and the winding depend on that order.
std::shared_ptr<Mesh> latheMesh(const char* name, const std::vector<Vector2>& outline, int segments,
                                const std::vector<int>& bandSubMesh) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // Too few points or segments give a named mesh without geometry, not a null pointer.
    if (outline.size() < 2 || segments < 3) {
        return mesh;
    }
    const auto n = static_cast<std::uint32_t>(segments);
    const auto rings = static_cast<std::uint32_t>(outline.size());
    const float heightSpan = outline.back().x - outline.front().x;
    // Columns 0 and n are the same meridian with u 0 and 1, so a texture wraps without a seam.
    for (std::uint32_t r = 0; r < rings; ++r) {
        // The slope at a ring is taken between its two neighbours, which shades the bands smoothly
        // into each other; an end ring uses its one neighbour. Turning (height, radius) by a right
        // angle gives the normal: a step of 2 up and 1 inward is (2, -1), so the normal is (2, 1)
        // before scaling, outward and slightly up. Coinciding neighbours have no slope and fall
        // back to straight outward.
        const Vector2 before = outline[r == 0 ? 0 : r - 1];
        const Vector2 after = outline[r + 1 < rings ? r + 1 : r];
        const Vector2 tangent = after - before;        // (height, radius)
        Vector2 profileNormal(tangent.x, -tangent.y);  // (radial, up)
        const float len = glm::length(profileNormal);
        profileNormal = len > 1e-9f ? profileNormal / len : Vector2(1.0f, 0.0f);
        const float v = heightSpan > 0.0f ? (outline[r].x - outline.front().x) / heightSpan : 0.0f;
        for (std::uint32_t k = 0; k <= n; ++k) {
            const float a = 2.0f * math::kPi * static_cast<float>(k) / static_cast<float>(n);
            const float c = std::cos(a), s = std::sin(a);
            addVertex(*mesh, Vector3(outline[r].y * c, outline[r].x, outline[r].y * s),
                      Vector3(profileNormal.x * c, profileNormal.y, profileNormal.x * s),
                      Vector2(static_cast<float>(k) / static_cast<float>(n), v));
        }
    }
    // The largest entry sets the number of groups, so an empty list still leaves group 0 for the
    // bands and caps.
    int subMeshes = 1;
    for (const int s : bandSubMesh) {
        subMeshes = std::max(subMeshes, s + 1);
    }
    std::vector<std::vector<std::uint32_t>> groups(static_cast<size_t>(subMeshes));
    const std::uint32_t stride = n + 1;
    for (std::uint32_t r = 0; r + 1 < rings; ++r) {
        // Bands beyond the end of the list, and negative entries, go to group 0.
        const size_t group =
            r < bandSubMesh.size() ? static_cast<size_t>(std::max(0, bandSubMesh[r])) : 0;
        for (std::uint32_t k = 0; k < n; ++k) {
            // The extra column makes k + 1 valid for the last segment without wrapping. At a ring
            // of zero radius all columns share one position, so one triangle of each pair there
            // has no area.
            const std::uint32_t a = r * stride + k, b = (r + 1) * stride + k;
            groups[group].insert(groups[group].end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    // Caps over the end rings that are open.
    const auto cap = [&](std::uint32_t ring, bool bottom) {
        // A closed end needs no cap. The test is against exactly zero, so even a tiny positive
        // radius would get one.
        if (outline[ring].y <= 0.0f) {
            return;
        }
        const Vector3 normal(0.0f, bottom ? -1.0f : 1.0f, 0.0f);
        // The cap has its own centre and rim vertices, since the wall's vertices carry slanted or
        // radial normals and sharing them would blur the edge.
        const std::uint32_t centre = vertexCount(*mesh);
        addVertex(*mesh, Vector3(0.0f, outline[ring].x, 0.0f), normal, Vector2(0.5f));
        for (std::uint32_t k = 0; k <= n; ++k) {
            const float a = 2.0f * math::kPi * static_cast<float>(k) / static_cast<float>(n);
            addVertex(*mesh,
                      Vector3(outline[ring].y * std::cos(a), outline[ring].x,
                              outline[ring].y * std::sin(a)),
                      normal, Vector2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
        }
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t a = centre + 1 + k, b = centre + 2 + k;
            // The rim runs from +x toward +z, and x cross z is -y, so this order faces down; the
            // top cap swaps two corners to face up.
            if (bottom) {
                groups[0].insert(groups[0].end(), {centre, a, b});
            } else {
                groups[0].insert(groups[0].end(), {centre, b, a});
            }
        }
    };
    cap(0, true);
    cap(rings - 1, false);
    for (size_t g = 0; g < groups.size(); ++g) {
        // Group 0 starts at the head of the empty index list, so only later groups open a new
        // range.
        if (!bandSubMesh.empty() && (g > 0 || !mesh->indices.empty())) {
            mesh->beginSubMesh();
        }
        mesh->indices.insert(mesh->indices.end(), groups[g].begin(), groups[g].end());
    }
    // The last range's indices are added after it was opened, so its length is set here, from its
    // first index to the end of the list.
    if (!mesh->subMeshes.empty()) {
        mesh->subMeshes.back().indexCount =
            static_cast<std::uint32_t>(mesh->indices.size()) - mesh->subMeshes.back().firstIndex;
    }
    return mesh;
}

// The outline runs from the bottom pole to the top in equal angles; 12 rings give 13 points 15
// degrees apart. The lathe derives v from height, so v is not even in angle.
std::shared_ptr<Mesh> sphereMesh(const char* name, float radius, int rings, int segments) {
    std::vector<Vector2> outline;
    for (int i = 0; i <= rings; ++i) {
        const float a = math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        outline.emplace_back(-radius * std::cos(a), radius * std::sin(a));
    }
    // The sine of a rounded pi is not exactly 0, and a leftover radius could make the lathe cap a
    // pole.
    outline.front().y = 0.0f;
    outline.back().y = 0.0f;
    return latheMesh(name, outline, segments);
}

std::shared_ptr<Mesh> arrowMesh(const char* name, float length, float width) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    addVertex(*mesh, Vector3(-0.5f * width, 0.0f, 0.0f), up, Vector2(0.0f, 0.0f));
    addVertex(*mesh, Vector3(0.0f, 0.0f, length), up, Vector2(0.5f * width, length));
    addVertex(*mesh, Vector3(0.5f * width, 0.0f, 0.0f), up, Vector2(width, 0.0f));
    // Left corner, tip, right corner: this order makes the triangle face +y.
    mesh->indices = {0, 1, 2};
    return mesh;
}

void appendDisc(Mesh& mesh, const Vector3& center, float radius, int segments) {
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const std::uint32_t base = vertexCount(mesh);
    addVertex(mesh, center, up, Vector2(radius));
    for (int k = 0; k < segments; ++k) {
        const float a = 2.0f * math::kPi * static_cast<float>(k) / static_cast<float>(segments);
        const Vector2 d(std::cos(a), std::sin(a));
        // Texture coordinates are planar, offset by the radius so they run from 0 to twice the
        // radius. The rim therefore needs no doubled vertex, and the last triangle wraps to the
        // first rim point through the modulo.
        addVertex(mesh, center + Vector3(radius * d.x, 0.0f, radius * d.y), up,
                  Vector2(radius) + radius * d);
    }
    const auto n = static_cast<std::uint32_t>(segments);
    for (std::uint32_t k = 0; k < n; ++k) {
        // Seen from above, a turn from +x toward +z is clockwise: the front face.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1 + (k + 1) % n, base + 1 + k});
    }
}

void appendFloorRect(Mesh& mesh, float x0, float z0, float x1, float z1, float y, float cellSize) {
    // The first edge runs along z and the second along x because z cross x is +y, which makes the
    // unflipped winding face up. This needs x0 < x1 and z0 < z1; swapping one pair would turn the
    // face down. u still follows x, and v follows z.
    addQuadGrid(mesh, Vector3(x0, y, z0), Vector3(0.0f, 0.0f, z1 - z0),
                Vector3(x1 - x0, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector2(0.0f),
                Vector2(0.0f, z1 - z0), Vector2(x1 - x0, 0.0f), false, cellSize);
}

void appendTransformed(Mesh& target, const Mesh& source, const Matrix4& transform) {
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling, so
    // the transform must be invertible. Scaling also changes their length, hence the normalize
    // below.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A copy, so missing normals can be computed without changing the caller's mesh.
    Mesh src = source;
    if (src.normals.empty()) {
        src.recalculateNormals();
    }
    // Must be read before the source's vertices are added, as it is the offset for all of the
    // source's indices.
    const std::uint32_t base = vertexCount(target);
    // Bring the target's own lists to full length first (a mesh built without them).
    if (target.normals.size() != target.vertices.size()) {
        target.recalculateNormals();
    }
    target.uvs.resize(target.vertices.size(), Vector2(0.0f));
    for (size_t i = 0; i < src.vertices.size(); ++i) {
        target.vertices.push_back(Vector3(transform * Vector4(src.vertices[i], 1.0f)));
        target.normals.push_back(glm::normalize(normalMatrix * src.normals[i]));
        target.uvs.push_back(src.uvs.empty() ? Vector2(0.0f) : src.uvs[i]);
    }
    // Regroup: the target's ranges and the source's, sub-mesh by sub-mesh.
    const std::vector<SubMesh> mine = target.drawRanges();
    const std::vector<SubMesh> theirs = src.drawRanges();
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> ranges;
    // A group that only one mesh has is kept as it is. With target ranges of 30 and 12 indices and
    // source ranges of 6 and 6, the result is 36 indices from 0 and 18 from 36.
    for (size_t g = 0; g < std::max(mine.size(), theirs.size()); ++g) {
        SubMesh range{static_cast<std::uint32_t>(indices.size()), 0};
        if (g < mine.size()) {
            const auto from = target.indices.begin() + mine[g].firstIndex;
            indices.insert(indices.end(), from, from + mine[g].indexCount);
        }
        if (g < theirs.size()) {
            for (std::uint32_t i = 0; i < theirs[g].indexCount; ++i) {
                indices.push_back(base + src.indices[theirs[g].firstIndex + i]);
            }
        }
        range.indexCount = static_cast<std::uint32_t>(indices.size()) - range.firstIndex;
        ranges.push_back(range);
    }
    target.indices = std::move(indices);
    // A single range is stored as an empty list, as in a mesh built without sub-meshes.
    target.subMeshes = ranges.size() > 1 ? ranges : std::vector<SubMesh>{};
}

}  // namespace tenpin::scene
