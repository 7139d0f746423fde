#pragma once
// The menu controller on the user-interface root. The shared statics live here; the menus and
// the score sheet's slide are added with the screens.
#include "platform/core/Component.h"

namespace tenpin {

class Transform;

class UICore : public Component {
  public:
    static bool isShowScorePanel;
    static bool isShowingUI;
    static Transform* UICanvas;  // the user-interface root; set when the controller starts

    void start() override;
    // Slides the score sheet in or out.
    void showScorePanel();
};

}  // namespace tenpin
