#pragma once
// Triangle meshes of the lane's simple shapes, in the frame of the object that draws them.
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

struct Mesh;

namespace scene {

// Adds a box of the given half extents, turned by `rotation` and centred at `center`.
void appendBox(Mesh& mesh, const Vector3& halfExtents, const Vector3& center = Vector3(0.0f),
               const Quaternion& rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
std::shared_ptr<Mesh> boxMesh(const char* name, const Vector3& halfExtents);
std::shared_ptr<Mesh> sphereMesh(const char* name, float radius, int rings = 12, int segments = 24);
// A surface of revolution about y through the (height, radius) outline points, bottom to top;
// a zero radius closes the surface at that end.
std::shared_ptr<Mesh> latheMesh(const char* name, const std::vector<Vector2>& outline,
                                int segments);
// A flat triangle lying on y = 0 pointing along +z (a lane arrow).
std::shared_ptr<Mesh> arrowMesh(const char* name, float length, float width);

}  // namespace scene
}  // namespace tenpin
