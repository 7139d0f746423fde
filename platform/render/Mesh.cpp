/*
 * Splits a mesh's index list into material ranges, derives normals from its triangles and checks
 * that its lists agree. The methods work straight on the public lists, so ranges and normals do
 * not follow later changes to indices or vertices.
 */
#include "platform/render/Mesh.h"

#include <glm/geometric.hpp>

namespace tenpin {

std::vector<SubMesh> Mesh::drawRanges() const {
    if (!subMeshes.empty()) {
        return subMeshes;
    }
    return {SubMesh{0, static_cast<std::uint32_t>(indices.size())}};
}

// With 6 indices at the first call the list becomes {0, 6}, {6, 0}; with 9 at the next, {0, 6},
// {6, 3}, {9, 0}.
void Mesh::beginSubMesh() {
    const auto end = static_cast<std::uint32_t>(indices.size());
    if (subMeshes.empty()) {
        subMeshes.push_back({0, end});
    } else {
        SubMesh& last = subMeshes.back();
        last.indexCount = end - last.firstIndex;
    }
    subMeshes.push_back({end, 0});
}

void Mesh::recalculateNormals() {
    std::vector<Vector3> sums(vertices.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            continue;
        }
        // The cross product's length is twice the area: larger faces weigh more.
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        sums[a] += n;
        sums[b] += n;
        sums[c] += n;
    }
    normals.resize(vertices.size());
    for (size_t i = 0; i < sums.size(); ++i) {
        const float len = glm::length(sums[i]);
        // Opposed faces that cancel out, or faces without area, also sum to nearly zero, and
        // dividing by a zero length would give NaN.
        normals[i] = len > 1e-12f ? sums[i] / len : Vector3(0.0f, 1.0f, 0.0f);
    }
}

bool Mesh::isValid() const {
    if (indices.size() % 3 != 0) {
        return false;
    }
    for (const std::uint32_t i : indices) {
        if (i >= vertices.size()) {
            return false;
        }
    }
    if ((!normals.empty() && normals.size() != vertices.size()) ||
        (!uvs.empty() && uvs.size() != vertices.size())) {
        return false;
    }
    for (const SubMesh& s : subMeshes) {
        // Added in 64 bits: in 32 bits 4294967295 + 3 would wrap to 2 and could pass.
        if (static_cast<std::uint64_t>(s.firstIndex) + s.indexCount > indices.size() ||
            s.indexCount % 3 != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace tenpin
