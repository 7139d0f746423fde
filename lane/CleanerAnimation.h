#pragma once
// The sweeper bar's motion. Carried by the sweeper object; the game controller drives it.
#include <vector>

#include "platform/core/Component.h"

namespace tenpin {

class GameObject;

class CleanerAnimation : public Component {
  public:
    // Pins knocked down in the current throw, swept off the deck by the bar.
    static std::vector<GameObject*> cleanColum;
};

}  // namespace tenpin
