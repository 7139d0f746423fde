#pragma once
// The menu controller on the user-interface root. The shared statics live here; the menus and
// the score sheet's slide are added with the screens.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class GameObject;
class Transform;

class UICore : public Component {
  public:
    static bool isShowScorePanel;
    static bool isShowingUI;
    static Transform* UICanvas;  // the user-interface root; set when the controller starts

    float UIAnimateSpeed = 1.5f;       // speed factor of the score panel's slide
    GameObject* scorePanel = nullptr;  // the score sheet; the scene sets it
    Vector3 scorePanelStartPos{0.0f};  // its local position when hidden, read at start
    Vector3 endMovePos{0.0f};          // its local position when shown; y follows the safe area
    Vector3 curScorePos{0.0f};

    void start() override;
    // During a game: slides the score panel toward its shown or hidden position.
    void fixedUpdate() override;
    // Places the shown position below the screen's top inset (a notch) and turns the slide
    // around: in when the panel is out, out when it is in.
    void showScorePanel();
    // The result screen of a completed game: the result line, the scores, the rewards paid into
    // the coins, the reward accumulators cleared.
    static void showGameOver(const std::map<std::string, int>& statistic);
};

}  // namespace tenpin
