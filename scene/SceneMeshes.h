#pragma once
// Triangle meshes of the lane's simple shapes, in the frame of the object that draws them, with
// normals and texture coordinates. Front faces wind so that (b - a) x (c - a) points out of the
// surface. Texture coordinates of boxes, discs and flat shapes are in metres along the face
// (a material's textureScale sets how often its texture repeats); lathed shapes run u once
// round (0 to 1 from +x toward +z) and v from the outline's first point (0) to its last (1).
// Box faces and floor rectangles are grids of cells at most kMaxCellSize across: the renderer
// sums the point lights at the vertices, and a long face needs vertices along it to show their
// fall-off.
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

struct Mesh;

namespace scene {

constexpr float kMaxCellSize = 1.0f;  // metres
// A cell size for faces no point light reaches: each face one cell.
constexpr float kWholeFaces = 1e6f;

// Adds a box of the given half extents, turned by `rotation` and centred at `center`: each
// face a grid of cells at most `cellSize` across, with the face's normal.
void appendBox(Mesh& mesh, const Vector3& halfExtents, const Vector3& center = Vector3(0.0f),
               const Quaternion& rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
               float cellSize = kMaxCellSize);
std::shared_ptr<Mesh> boxMesh(const char* name, const Vector3& halfExtents);
std::shared_ptr<Mesh> sphereMesh(const char* name, float radius, int rings = 12, int segments = 24);
// A surface of revolution about y through the (height, radius) outline points, bottom to top;
// a zero radius closes the surface at that end, and an end with a radius gets a flat cap.
// `bandSubMesh` (empty, or one entry per pair of neighbouring outline points) puts each band's
// triangles into that sub-mesh; the caps go to sub-mesh 0.
std::shared_ptr<Mesh> latheMesh(const char* name, const std::vector<Vector2>& outline, int segments,
                                const std::vector<int>& bandSubMesh = {});
// A flat triangle lying on y = 0 pointing along +z (a lane arrow).
std::shared_ptr<Mesh> arrowMesh(const char* name, float length, float width);
// Adds a flat disc facing +y at `center`.
void appendDisc(Mesh& mesh, const Vector3& center, float radius, int segments = 16);
// Adds a rectangle facing +y at height `y`, from (x0, z0) to (x1, z1), a grid of cells at most
// `cellSize` across.
void appendFloorRect(Mesh& mesh, float x0, float z0, float x1, float z1, float y,
                     float cellSize = kMaxCellSize);
// Adds `source` moved by `transform` (positions and normals) to `target`, sub-mesh by sub-mesh:
// the source's sub-mesh i joins the target's sub-mesh i, so the target's index list stays
// grouped by sub-mesh. `target`'s sub-mesh list is rebuilt.
void appendTransformed(Mesh& target, const Mesh& source, const Matrix4& transform);

}  // namespace scene
}  // namespace tenpin
