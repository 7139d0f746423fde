#pragma once
// A region where moving bodies come to rest as on a soft, dead surface, such as a bowling pit's
// cushion and carpet. A dynamic body whose centre of mass lies inside the zone's box and that has
// stayed below its sleep speeds there for the zone's rest delay is put to sleep at once, whatever
// the bodies it touches are doing: a heap of bodies at rest in the zone does not stay awake for
// the one that still rocks. It wakes as any sleeping body does, when something strikes it.
// The zone is no collider: nothing touches it. Registers with the runtime's physics world while
// enabled.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class RestZone : public Component {
  public:
    // The box, full edge lengths in world units, centred at `center` in the object's frame and
    // turned with the object.
    const Vector3& size() const { return size_; }
    void setSize(const Vector3& s);  // > 0
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);

    // Seconds below the sleep speeds before a body sleeps; long enough that a body at the top of
    // a bounce, slow for an instant, is not stopped in the air. Default 0.1.
    float restDelay() const { return restDelay_; }
    void setRestDelay(float seconds);  // >= 0

    bool contains(const Vector3& worldPoint) const;

    void onEnable() override;
    void onDisable() override;

  private:
    Vector3 size_{1.0f};
    Vector3 center_{0.0f};
    float restDelay_ = 0.1f;
};

}  // namespace tenpin
