#pragma once
// The collision relay on the sweeper's bodies and on the pit's floor "floorGround": the floor
// stops pins and the ball dead; the sweeper's bodies nudge the pins they touch toward the pit.
#include <string>

#include "platform/core/Component.h"

namespace tenpin {

class CleanerAnimation;
class GameObject;

class CollinsionEvent : public Component {
  public:
    GameObject* cleaner = nullptr;  // the sweeper bar; when set, this body pushes pins
    CleanerAnimation* cleanerAnimation = nullptr;
    std::string objectName;

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace tenpin
