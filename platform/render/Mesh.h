#pragma once
// Triangle geometry shared by the renderers that draw it (std::shared_ptr<Mesh>): positions in
// the object's own frame and three indices per triangle. Either list may be empty until the
// scene's meshes are built.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
};

}  // namespace tenpin
