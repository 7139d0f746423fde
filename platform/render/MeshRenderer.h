#pragma once
// Draws a mesh on its object with one or more materials of its own (one per sub-mesh; the
// first is "the" material). The mesh is shared; the materials belong to this renderer, so a
// change made through one renderer never shows on another. Disabled, it is not drawn.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace tenpin {

struct Mesh;

class MeshRenderer : public Component {
  public:
    MeshRenderer() : materials_(1) {}

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    // The first material, owned by this renderer.
    Material& material() { return materials_.front(); }
    const Material& material() const { return materials_.front(); }
    // Copies `m` in as the first material.
    void setMaterial(const Material& m) { materials_.front() = m; }

    // Every material in order; there is always at least one.
    std::vector<Material>& materials() { return materials_; }
    const std::vector<Material>& materials() const { return materials_; }
    // Copies the list in; an empty list is refused (logged).
    void setMaterials(std::vector<Material> list);

    // Drawing options of the GLES renderer. A renderer on layer n is drawn by a camera, mirror
    // or probe whose mask has bit n set (layers 0 to 31; others are never drawn).
    bool castShadows = true;
    bool receiveShadows = true;
    int layer = 0;
    // A simpler mesh, with the same sub-meshes in the same order, drawn where the main camera
    // is `distantFrom` metres or more from the object (in the main view and the shadow map),
    // and from nearer in a picture that shows things smaller (a mirror's picture drawn smaller
    // than the view, the probe's faces); none: the mesh everywhere. A software GL pays for every
    // triangle of a detailed mesh a few pixels tall.
    std::shared_ptr<Mesh> distantMesh;
    float distantFrom = 0.0f;

  private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<Material> materials_;
};

}  // namespace tenpin
