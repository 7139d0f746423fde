#pragma once
// Keeps a reflection probe at the main camera's mirror image below a horizontal mirror plane,
// every frame, so that the probe sees what the plane would reflect to the camera. Both fields
// are set in the scene and borrowed from it.
#include "platform/core/Component.h"

namespace tenpin {

class ReflectionProbe;
class Transform;

class ReflectionProbeFixed : public Component {
  public:
    ReflectionProbe* probe = nullptr;
    // The object whose world height is the mirror plane's.
    Transform* mirrorPlaneTransform = nullptr;

    void update() override;

  private:
    bool warned_ = false;
};

}  // namespace tenpin
