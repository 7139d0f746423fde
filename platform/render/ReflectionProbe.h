#pragma once
// A point the GLES renderer captures the surroundings from, into a cube map that reflective
// materials (other than mirror surfaces) sample. Moving the object moves the capture point;
// the renderer captures again when the probe has moved (at most every `movingRefreshInterval`
// frames, so a probe that follows the camera does not cost a capture every frame) or every
// `refreshInterval` frames.
#include <cstdint>

#include "platform/core/Component.h"

namespace tenpin {

class ReflectionProbe : public Component {
  public:
    int resolution = 128;                     // pixels along a cube face's side, 16 to 1024
    float nearClipPlane = 0.05f;              // metres
    float farClipPlane = 100.0f;              // metres
    float intensity = 1.0f;                   // scales what reflective surfaces see of the capture
    std::uint32_t cullingMask = 0xffffffffu;  // renderer layers the capture draws
    int refreshInterval = 30;  // frames between captures of a probe that did not move; >= 1
    // Frames from one finished capture to the next while the probe keeps moving; >= 1.
    int movingRefreshInterval = 1;
    // Cube faces drawn per frame once the first capture is made, 1 to 6: fewer spreads a
    // capture over frames (each frame cheaper, the picture a little late).
    int facesPerFrame = 6;
    // Captures only what lies above this world height (a probe under a floor that mirrors the
    // room above it), or everything when off.
    bool clipBelow = false;
    float clipHeight = 0.0f;
};

}  // namespace tenpin
