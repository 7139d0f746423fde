#include "scene/SceneMeshes.h"

#include <cmath>
#include <cstdint>

#include "platform/render/Mesh.h"

namespace tenpin::scene {

namespace {

std::uint32_t vertexCount(const Mesh& mesh) {
    return static_cast<std::uint32_t>(mesh.vertices.size());
}

void addQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

}  // namespace

void appendBox(Mesh& mesh, const Vector3& halfExtents, const Vector3& center,
               const Quaternion& rotation) {
    const std::uint32_t base = vertexCount(mesh);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? halfExtents.x : -halfExtents.x,
                             (i & 2) ? halfExtents.y : -halfExtents.y,
                             (i & 4) ? halfExtents.z : -halfExtents.z);
        mesh.vertices.push_back(center + rotation * corner);
    }
    // Corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z.
    const std::uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        addQuad(mesh, base + f[0], base + f[1], base + f[2], base + f[3]);
    }
}

std::shared_ptr<Mesh> boxMesh(const char* name, const Vector3& halfExtents) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    appendBox(*mesh, halfExtents);
    return mesh;
}

std::shared_ptr<Mesh> latheMesh(const char* name, const std::vector<Vector2>& outline,
                                int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    const auto n = static_cast<std::uint32_t>(segments);
    for (const Vector2& ring : outline) {
        for (std::uint32_t k = 0; k < n; ++k) {
            const float a = 2.0f * math::kPi * static_cast<float>(k) / static_cast<float>(n);
            mesh->vertices.emplace_back(ring.y * std::cos(a), ring.x, ring.y * std::sin(a));
        }
    }
    for (std::uint32_t r = 0; r + 1 < outline.size(); ++r) {
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t k1 = (k + 1) % n;
            addQuad(*mesh, r * n + k, (r + 1) * n + k, (r + 1) * n + k1, r * n + k1);
        }
    }
    // Caps over the end rings that are open.
    const auto cap = [&](std::uint32_t ring, bool bottom) {
        if (outline[ring].y <= 0.0f) {
            return;
        }
        const std::uint32_t centre = vertexCount(*mesh);
        mesh->vertices.emplace_back(0.0f, outline[ring].x, 0.0f);
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t a = ring * n + k;
            const std::uint32_t b = ring * n + (k + 1) % n;
            if (bottom) {
                mesh->indices.insert(mesh->indices.end(), {centre, a, b});
            } else {
                mesh->indices.insert(mesh->indices.end(), {centre, b, a});
            }
        }
    };
    cap(0, true);
    cap(static_cast<std::uint32_t>(outline.size() - 1), false);
    return mesh;
}

std::shared_ptr<Mesh> sphereMesh(const char* name, float radius, int rings, int segments) {
    std::vector<Vector2> outline;
    for (int i = 0; i <= rings; ++i) {
        const float a = math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        outline.emplace_back(-radius * std::cos(a), radius * std::sin(a));
    }
    outline.front().y = 0.0f;
    outline.back().y = 0.0f;
    return latheMesh(name, outline, segments);
}

std::shared_ptr<Mesh> arrowMesh(const char* name, float length, float width) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->vertices = {Vector3(-0.5f * width, 0.0f, 0.0f), Vector3(0.0f, 0.0f, length),
                      Vector3(0.5f * width, 0.0f, 0.0f)};
    mesh->indices = {0, 1, 2};
    return mesh;
}

}  // namespace tenpin::scene
