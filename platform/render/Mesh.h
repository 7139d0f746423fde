#pragma once
// Triangle geometry shared by the renderers that draw it (std::shared_ptr<Mesh>): positions in
// the object's own frame and three indices per triangle. Either list may be empty until the
// scene's meshes are built.
//
// Optional per-vertex data for drawing: unit normals and texture coordinates, one per vertex
// when present (an empty list: the renderer derives smooth normals, or uses (0, 0) as every
// coordinate). Sub-meshes split the index list into consecutive ranges, one per material of
// the renderer; none means one sub-mesh of every index.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Vector3> normals{};
    std::vector<Vector2> uvs{};
    std::vector<SubMesh> subMeshes{};

    // The sub-meshes the renderer draws: the list, or one range over every index.
    std::vector<SubMesh> drawRanges() const;
    // Starts a sub-mesh at the current end of the index list; the previous one (or, for the
    // first call, everything before it as sub-mesh 0) ends there.
    void beginSubMesh();
    // Smooth normals: each vertex gets the area-weighted mean of the faces that use it, so
    // vertices shared by faces at an edge round it and separate vertices keep it sharp.
    // Replaces the list. A vertex no triangle uses gets (0, 1, 0).
    void recalculateNormals();
    // Whether the mesh is drawable as it stands: indices within the vertices, whole
    // triangles, normals and uvs empty or one per vertex, sub-meshes inside the index list.
    bool isValid() const;
};

}  // namespace tenpin
