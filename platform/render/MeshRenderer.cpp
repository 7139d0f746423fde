/*
 * Replaces a renderer's material list, turning away an empty one because material() and
 * setMaterial() call front(), which is undefined on an empty vector.
 */
#include "platform/render/MeshRenderer.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tenpin {

void MeshRenderer::setMaterials(std::vector<Material> list) {
    if (list.empty()) {
        Log::error("MeshRenderer on \"" + gameObject().name() +
                   "\": refused an empty material list; a renderer keeps at least one");
        return;
    }
    materials_ = std::move(list);
}

}  // namespace tenpin
