#pragma once
// What the renderer draws in a frame, worked out on the CPU before any GL call: the renderers,
// lights, probe and mirrors gathered from the loaded scenes, each pass's view, the culling of
// what lies outside a view, the distant-mesh choice, the order of a pass's draws and the
// nearest mirror. The GL passes (platform/render/gl/) draw what this gives them; this file has
// no GL in it, so the choices are tested headless.
//
// Meshes are seen through their bounds (MeshBounds) as a MeshSource gives them: the GL
// renderer's uploaded meshes, or the CPU's bounds of each mesh (MeshBoundsCache) for a run
// without a GL.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PlanarMirror.h"

namespace tenpin {

class Runtime;
class Light;
class MeshRenderer;
class ReflectionProbe;
struct Mesh;

namespace plan {

constexpr int kMaxPointLights = 4;  // point lights a surface is lit by, strongest first

// The bounds of a mesh's vertices, in the mesh's frame.
struct MeshBounds {
    Vector3 boundsCenter{0.0f};       // the middle of the box
    float boundsRadius = 0.0f;        // a sphere round boundsCenter holding every vertex
    Vector3 boundsHalfExtents{0.0f};  // the box round boundsCenter holding every vertex
};
// The bounds of a mesh with at least one vertex.
MeshBounds boundsOf(const Mesh& mesh);

// The meshes a frame may draw, by their bounds; null for a mesh that cannot be drawn.
class MeshSource {
  public:
    virtual ~MeshSource() = default;
    virtual const MeshBounds* mesh(const std::shared_ptr<Mesh>& mesh) = 0;
};

// A MeshSource without a GL: each valid, non-empty mesh's bounds, worked out once.
class MeshBoundsCache : public MeshSource {
  public:
    const MeshBounds* mesh(const std::shared_ptr<Mesh>& mesh) override;

  private:
    struct Entry {
        std::shared_ptr<const Mesh> source;  // held so the address is not reused while cached
        MeshBounds bounds;
    };
    std::unordered_map<const Mesh*, Entry> bounds_;
};

float srgbToLinear(float c);
Vector3 linear(const Vector4& srgb);
Vector3 linear(const Vector3& srgb);
// Whether a layer mask draws a renderer on `layer` (0 to 31; others never).
bool inMask(std::uint32_t mask, int layer);

struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const MeshBounds* mesh = nullptr;  // as the main camera sees it; the shadow map's too
    // The renderer's mesh and its distant form (null: none), and where the object stands, for a
    // pass that shows it smaller than the main view does.
    const MeshBounds* nearMesh = nullptr;
    const MeshBounds* farMesh = nullptr;
    Vector3 position{0.0f};
    float distantFrom = 0.0f;
    Matrix4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    Vector3 center{0.0f};  // of the mesh's bounds, world; for sorting and culling
    float radius = 0.0f;   // world
    bool translucent = false;
    bool mirror = false;
    MirrorSettings mirrorSettings;
};

struct PointLight {
    Vector3 position;
    Vector3 color;  // linear, times the intensity
    float range;
    float wrap;
    float strength;  // for choosing the strongest
};

struct FrameLights {
    Vector3 ambientSky{0.0f};
    Vector3 ambientGround{0.0f};
    // The key light: the first directional light with shadows, else the first directional.
    const Light* key = nullptr;
    Vector3 keyDir{0.0f, 1.0f, 0.0f};  // toward the light
    Vector3 keyColor{0.0f};
    std::vector<PointLight> points;  // strongest first
};

struct Frame {
    std::vector<DrawItem> items;
    FrameLights lights;
    const ReflectionProbe* probe = nullptr;  // the first active one
};

// The active renderers with a drawable mesh, the active lights and the first probe of the
// runtime's loaded scenes; `eye`: the main camera's position, which picks distant meshes.
void gather(Runtime& rt, const Vector3& eye, MeshSource& meshes, Frame& out);
void gatherLights(const std::vector<const Light*>& lights, FrameLights& out);

// One camera's matrices and what it draws.
struct View {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 eye{0.0f};
    std::uint32_t mask = 0xffffffffu;
    int maxPointLights = kMaxPointLights;
    bool outputLinear = false;  // a reflection's target, not tone-mapped
    bool reflections = false;   // surfaces show the mirror picture or the probe
    bool mirrorsAsSurfaces = true;
    const DrawItem* skip = nullptr;  // the mirror whose picture is being drawn
    bool clipOn = false;
    Vector4 clipPlane{0.0f};
    Vector4 viewport{0.0f};
    // Only this part of the target is drawn (x, y, width, height in pixels; a width of 0: all
    // of it), and `cull` is then the view-projection of that part alone, for leaving out what
    // lies outside it.
    Vector4 scissor{0.0f};
    Matrix4 cull{1.0f};
    // Its pixels per radian over the main view's: a pass that shows things smaller draws their
    // distant meshes from nearer.
    float detail = 1.0f;
};

// A pass's detail (View::detail): a picture of this height drawn through this projection, over
// the main view's pixels per radian.
float detailOf(int pictureHeight, const Matrix4& projection, float mainPixelsPerRadian);

// The mesh a pass draws of an item: the distant form from the distance it shows from in the
// main view, times the pass's detail.
const MeshBounds* meshIn(const DrawItem& item, const Vector3& eye, float detail);

// The planes of a view's frustum (Gribb and Hartmann), pointing in, from its view-projection.
struct Frustum {
    explicit Frustum(const Matrix4& viewProj);
    // Whether any of the sphere may be inside.
    bool touches(const Vector3& center, float radius) const;
    Vector4 planes[6];
};

// A view matrix from a basis that may be a mirror image (the cube map's faces).
Matrix4 basisView(const Vector3& eye, const Vector3& right, const Vector3& up,
                  const Vector3& forward);

// The corners of an item's bounding box, world.
void boxCorners(const DrawItem& item, Vector3 (&out)[8]);

// The part of a view's picture an item's box covers, in normalised device coordinates (x0, y0,
// x1, y1, within -1 to 1); false when it covers none. The box's edges are cut at the near
// plane, so a box reaching behind the camera still gives the part in front.
bool screenRect(const Matrix4& viewProj, const DrawItem& item, Vector4& rect);

// A box of pixels, x0 and y0 in, x1 and y1 out.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const PixelRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    void unite(const PixelRect& o);
    bool operator==(const PixelRect&) const = default;
};

// Normalised device coordinates to the pixels of a w x h target, grown by `margin` pixels and
// kept inside it.
PixelRect toPixels(const Vector4& ndc, int w, int h, int margin);

// The mirror surface whose picture the main view shows, if any: what the passes' draw order
// and the surface's shader variant follow.
struct Pictured {
    const DrawItem* item = nullptr;
    Vector4 plane{0.0f};  // its plane: (n, d), n . p + d > 0 in front
};

// What a view draws of the frame's opaque or translucent items, in the order to draw them:
// the items in its layers and frustum (the mirror being drawn and, where the view says so,
// other mirrors left out), opaque ones front to back and translucent ones back to front. The
// pictured mirror's surface goes after the opaque things in front of its plane and before
// those behind it.
void drawList(const Frame& frame, const View& view, bool translucent, const Pictured& pictured,
              std::vector<const DrawItem*>& out);

// The mirror whose picture a frame draws: the nearest mirror surface in the camera's layers.
const DrawItem* nearestMirror(const Frame& frame, std::uint32_t cameraMask, const Vector3& eye);

}  // namespace plan
}  // namespace tenpin
