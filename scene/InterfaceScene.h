#pragma once
// The game's screens as user-interface objects under the interface root "UICanvas": the score
// sheet "ScorePanel" (the player's name, the ten frames' cells and the pin diagram) and the result
// screen "GameOver". Laid out on the 1080 x 1920 reference canvas (portrait). No game component
// is attached here; the game scene hands these objects to the game controller and the menu
// controller, which find the cells by path.
//
// The score panel's layout rect is the whole reference canvas, hung from the top edge of the
// root, so the menu controller's safe-area rule (which lowers the shown panel by the top inset's
// share of the screen times the panel's height) lowers the sheet by exactly the inset on a
// canvas that covers the whole screen. Its content fills the top 500 pixels; it is built at its
// hidden position, just above the canvas, and is shown at (0, 0, 0).
//
// The root itself ("UICanvas", built with the lane) is drawn: a Canvas scaled into the screen's
// safe area (platform/ui/Canvas.h) with an EventSystem for its buttons.
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

class Button;
class GameObject;
class Scene;
class Text;

namespace scene {

struct InterfaceValues {
    // The score panel's local positions: hidden (as built, read by the menu controller as its
    // start position) and shown (the menu controller's end position; its y is recomputed).
    static constexpr Vector3 scorePanelHiddenPos{0.0f, 500.0f, 0.0f};
    static constexpr Vector3 scorePanelShownPos{0.0f, 0.0f, 0.0f};

    // The sheet, in pixels from the panel's top-left corner: the name row, then the frames
    // (marks above, the running total below), then the pin diagram.
    static constexpr float stripLeft = 40.0f;
    static constexpr float frameWidth = 96.0f;        // frames 1 to 9
    static constexpr float tenthFrameWidth = 136.0f;  // three marks
    static constexpr float nameTop = 40.0f;
    static constexpr float nameHeight = 70.0f;
    static constexpr float marksTop = 130.0f;
    static constexpr float marksHeight = 70.0f;
    static constexpr float scoreHeight = 90.0f;
    static constexpr float indicatorTop = 305.0f;
    static constexpr float indicatorWidth = 200.0f;
    static constexpr float indicatorHeight = 170.0f;
    static constexpr float contentHeight = 495.0f;  // the background's bottom edge

    // The pin diagram: the rack to scale, pins 48 pixels apart, lights 34 across.
    static constexpr float lightSpacing = 48.0f;
    static constexpr float lightSize = 34.0f;

    static constexpr float markFontSize = 44.0f;
    static constexpr float scoreFontSize = 42.0f;  // "300" fits a frame
    static constexpr float nameFontSize = 44.0f;
};

// Borrowed: the scene owns the objects.
struct InterfaceObjects {
    // "ScorePanel", inactive until a game starts. Direct children "round_1" .. "round_10",
    // "leftRound_1" .. "leftRound_10", "attachRound_10" and "score_1" .. "score_10", each with a
    // text, empty and inactive until the game writes it; the name label "playerName/Text".
    GameObject* scorePanel = nullptr;
    Text* playerName = nullptr;
    // "ScorePanel/hitIndicator", the pin diagram: its children "indicator_1" .. "indicator_10"
    // are the pins' lights (images, lit = active), in the standard triangle as the bowler sees
    // it: 1 at the front (bottom), 2 and 3, 4 5 6, then 7 8 9 10 at the back, left to right.
    GameObject* hitIndicator = nullptr;
    std::vector<GameObject*> indicators;  // pin n at index n - 1
    // "GameOver", inactive: the result line "Title", "YourScore", "HighestScoreTitle",
    // "HighestScore", "RivalScoreTitle" and "RivalScore" (these two inactive: the single-game
    // layout), "RewardUI/StrikeReward" and "RewardUI/WinnerBonus", each with a text.
    GameObject* gameOver = nullptr;
    // "GameOver/BackToMainBtn": the result screen's way back; the game scene connects it.
    Button* gameOverBack = nullptr;
    Vector3 scorePanelShownPos = InterfaceValues::scorePanelShownPos;
};

// Builds the screens under `uiCanvas`, giving the root a layout rect over the whole reference
// canvas when it has none.
InterfaceObjects buildInterface(Scene& scene, GameObject& uiCanvas);

// The interface root's own content, built with the lane: its layout rect over the reference
// canvas, the Canvas that has it drawn, the EventSystem that turns the pointer into clicks, and
// the two notices the game controller shows, both inactive: "HelpInfo" (how to throw, over a
// shade; the first press hides it) and "WaitingReadyInfo" (while the lane gets the ball ready).
// Each notice has a background image and its text in a child "Text".
void buildInterfaceRootContent(Scene& scene, GameObject& uiCanvas);

}  // namespace scene
}  // namespace tenpin
