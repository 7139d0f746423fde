#pragma once
// The menu controller on the user-interface root. The shared statics live here; the menus and
// the score sheet's slide are added with the screens.
#include <map>
#include <string>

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
    // The result screen of a completed game: the result line, the scores, the rewards paid into
    // the coins, the reward accumulators cleared.
    static void showGameOver(const std::map<std::string, int>& statistic);
};

}  // namespace tenpin
