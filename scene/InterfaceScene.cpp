#include "scene/InterfaceScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/Localization.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/UIAnimation.h"
#include "scene/LaneScene.h"
#include "scene/UiLabel.h"

namespace tenpin::scene {

namespace {

using V = InterfaceValues;
using Align = HorizontalAlignment;

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};

// Colours of the sheet and the result screen: deep blue panels, lighter boxes for the frames
// with a second box for the balls after the first, gold for the name tag and the lit pins.
constexpr Vector4 kPanelColor{0.04f, 0.07f, 0.16f, 0.90f};
constexpr Vector4 kFrameColor{0.13f, 0.20f, 0.36f, 1.0f};
constexpr Vector4 kBallBoxColor{0.20f, 0.29f, 0.48f, 1.0f};
constexpr Vector4 kNameColor{1.0f, 0.78f, 0.22f, 1.0f};
constexpr Vector4 kNameTextColor{0.05f, 0.07f, 0.16f, 1.0f};
constexpr Vector4 kPlateColor{0.08f, 0.12f, 0.24f, 1.0f};
constexpr Vector4 kSocketColor{0.22f, 0.27f, 0.38f, 1.0f};
constexpr Vector4 kLightColor{1.0f, 0.93f, 0.72f, 1.0f};
constexpr Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vector4 kGold{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Vector4 kShade{0.0f, 0.0f, 0.0f, 0.8f};
constexpr Vector4 kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Vector4 kHelpShade{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Vector4 kRewardColor{1.0f, 1.0f, 1.0f, 0.1f};
constexpr Vector4 kButtonColor{0.15f, 0.55f, 0.95f, 1.0f};
constexpr Vector4 kNoticeColor{0.04f, 0.07f, 0.16f, 0.85f};

std::string tr(const char* term) {
    return Localization::translate(term);
}

// Rounded corners, canvas pixels.
constexpr float kPanelRadius = 28.0f;
constexpr float kBoxRadius = 10.0f;

GameObject& uiObject(Scene& scene, const std::string& name, GameObject& parent, Vector2 anchor,
                     Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject& obj = scene.createObject(name, &parent.transform());
    obj.addComponent<RectTransform>()->place(anchor, pivot, position, size);
    return obj;
}

// A rect measured from the parent's top-left corner: x to the right, y down.
GameObject& fromTopLeft(Scene& scene, const std::string& name, GameObject& parent, float x, float y,
                        float width, float height) {
    return uiObject(scene, name, parent, kTopLeft, kTopLeft, {x, -y}, {width, height});
}

// A rect centred at an offset from the parent's centre.
GameObject& fromCentre(Scene& scene, const std::string& name, GameObject& parent, Vector2 offset,
                       Vector2 size) {
    return uiObject(scene, name, parent, kCentre, kCentre, offset, size);
}

// The shared label, with the alignment before the colour as this file's calls give them.
Text& label(GameObject& obj, const std::string& text, float fontSize, Align alignment,
            const Vector4& color = kWhite) {
    return scene::label(obj, text, fontSize, color, alignment);
}

Image& image(GameObject& obj, const Vector4& color, float cornerRadius = 0.0f) {
    auto* i = obj.addComponent<Image>();
    i->setColor(color);
    i->setCornerRadius(cornerRadius);
    return *i;
}

// A cell of the sheet: an empty, centred text, inactive until the game writes it.
void cell(Scene& scene, const std::string& name, GameObject& panel, float x, float y, float width,
          float height, float fontSize) {
    GameObject& obj = fromTopLeft(scene, name, panel, x, y, width, height);
    label(obj, "", fontSize, Align::Center);
    obj.setActive(false);
}

float frameLeft(int frame) {
    return V::stripLeft + V::frameWidth * static_cast<float>(frame - 1);
}

void buildFrames(Scene& scene, GameObject& panel) {
    const float boxHeight = V::marksHeight + V::scoreHeight;
    const float scoreTop = V::marksTop + V::marksHeight;
    // Boxes first, so that the cells' texts are drawn over them.
    for (int f = 1; f <= 10; ++f) {
        const std::string n = std::to_string(f);
        const float width = f < 10 ? V::frameWidth : V::tenthFrameWidth;
        // A 4-pixel gap between the boxes.
        image(fromTopLeft(scene, "frame_" + n, panel, frameLeft(f) + 2.0f, V::marksTop,
                          width - 4.0f, boxHeight),
              kFrameColor, kBoxRadius);
        // The small boxes of the balls after the first, as on a paper sheet.
        const float ball = f < 10 ? V::frameWidth * 0.5f : V::tenthFrameWidth / 3.0f;
        for (int b = 1; b < (f < 10 ? 2 : 3); ++b) {
            image(fromTopLeft(scene, "ballBox_" + n + "_" + std::to_string(b + 1), panel,
                              frameLeft(f) + ball * static_cast<float>(b) + 2.0f,
                              V::marksTop + 6.0f, ball - 8.0f, V::marksHeight - 12.0f),
                  kBallBoxColor, 6.0f);
        }
    }
    for (int f = 1; f <= 9; ++f) {
        const std::string n = std::to_string(f);
        const float x = frameLeft(f);
        const float half = V::frameWidth * 0.5f;
        cell(scene, "round_" + n, panel, x, V::marksTop, half, V::marksHeight, V::markFontSize);
        cell(scene, "leftRound_" + n, panel, x + half, V::marksTop, half, V::marksHeight,
             V::markFontSize);
        cell(scene, "score_" + n, panel, x, scoreTop, V::frameWidth, V::scoreHeight,
             V::scoreFontSize);
    }
    // The tenth frame: three balls.
    const float x = frameLeft(10);
    const float third = V::tenthFrameWidth / 3.0f;
    cell(scene, "round_10", panel, x, V::marksTop, third, V::marksHeight, V::markFontSize);
    cell(scene, "leftRound_10", panel, x + third, V::marksTop, third, V::marksHeight,
         V::markFontSize);
    cell(scene, "attachRound_10", panel, x + 2.0f * third, V::marksTop, third, V::marksHeight,
         V::markFontSize);
    cell(scene, "score_10", panel, x, scoreTop, V::tenthFrameWidth, V::scoreHeight,
         V::scoreFontSize);
}

// The pin diagram: the lane's rack drawn to scale, the back row at the top of the screen.
GameObject& buildHitIndicator(Scene& scene, GameObject& panel, InterfaceObjects& out) {
    GameObject& indicator = fromTopLeft(scene, "hitIndicator", panel,
                                        (RectTransform::kReferenceWidth - V::indicatorWidth) * 0.5f,
                                        V::indicatorTop, V::indicatorWidth, V::indicatorHeight);
    image(indicator, kPlateColor, 24.0f);
    const std::vector<Vector3> spots = pinSpots();
    float front = spots.front().z;
    float back = spots.front().z;
    for (const Vector3& s : spots) {
        front = std::min(front, s.z);
        back = std::max(back, s.z);
    }
    const float scale = V::lightSpacing / LaneValues::pinSpacing;  // pixels per metre
    const float middle = (front + back) * 0.5f;
    const Vector2 size{V::lightSize, V::lightSize};
    std::vector<Vector2> places;
    for (const Vector3& s : spots) {
        places.emplace_back(s.x * scale, (s.z - middle) * scale);
    }
    // Sockets first, so that a light is drawn over its socket and a fallen pin leaves it bare.
    for (std::size_t i = 0; i < places.size(); ++i) {
        image(fromCentre(scene, "socket_" + std::to_string(i + 1), indicator, places[i], size),
              kSocketColor, V::lightSize * 0.5f);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        GameObject& light =
            fromCentre(scene, "indicator_" + std::to_string(i + 1), indicator, places[i], size);
        image(light, kLightColor, V::lightSize * 0.5f);
        out.indicators.push_back(&light);
    }
    return indicator;
}

GameObject& buildScorePanel(Scene& scene, GameObject& canvas, InterfaceObjects& out) {
    // Hung from the root's top edge, so that on a canvas taller than the reference (a long
    // phone) the sheet stays at the top of the screen.
    GameObject& panel =
        uiObject(scene, "ScorePanel", canvas, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f},
                 {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    panel.transform().setLocalPosition(V::scorePanelHiddenPos);
    image(fromTopLeft(scene, "background", panel, 20.0f, 20.0f,
                      RectTransform::kReferenceWidth - 40.0f, V::contentHeight - 20.0f),
          kPanelColor, kPanelRadius);

    GameObject& name =
        fromTopLeft(scene, "playerName", panel, V::stripLeft, V::nameTop, 400.0f, V::nameHeight);
    image(name, kNameColor, V::nameHeight * 0.5f);
    GameObject& nameText =
        uiObject(scene, "Text", name, kCentre, kCentre, {0.0f, 0.0f}, {340.0f, V::nameHeight});
    out.playerName = &label(nameText, "", V::nameFontSize, Align::Left, kNameTextColor);

    buildFrames(scene, panel);
    out.hitIndicator = &buildHitIndicator(scene, panel, out);
    panel.setActive(false);
    return panel;
}

GameObject& textAt(Scene& scene, const std::string& name, GameObject& parent, Vector2 offset,
                   Vector2 size, const std::string& text, float fontSize,
                   Align alignment = Align::Center, const Vector4& color = kWhite) {
    GameObject& obj = fromCentre(scene, name, parent, offset, size);
    label(obj, text, fontSize, alignment, color);
    return obj;
}

GameObject& buildGameOver(Scene& scene, GameObject& canvas, InterfaceObjects& out) {
    GameObject& screen =
        fromCentre(scene, "GameOver", canvas, {0.0f, 0.0f},
                   {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    // The screen's own image stays clear; its first child shades a square larger than any
    // canvas shape, so a long phone or a wide window is covered too.
    image(screen, kClear);
    image(fromCentre(scene, "shade", screen, {0, 0}, {6000, 6000}), kShade);
    textAt(scene, "Title", screen, {0, 560}, {960, 140}, "GAME OVER", 96, Align::Center, kGold);
    textAt(scene, "YourScoreTitle", screen, {0, 380}, {800, 70}, tr("YOUR SCORE"), 56);
    textAt(scene, "YourScore", screen, {0, 270}, {800, 140}, "0", 120);
    // The best score (single game) and the rival's score (matched game) share a row.
    textAt(scene, "HighestScoreTitle", screen, {0, 110}, {800, 70}, tr("BestScoreTitle"), 56);
    textAt(scene, "HighestScore", screen, {0, 10}, {800, 110}, "0", 92);
    textAt(scene, "RivalScoreTitle", screen, {0, 110}, {800, 70}, tr("RIVAL SCORE"), 56)
        .setActive(false);
    textAt(scene, "RivalScore", screen, {0, 10}, {800, 110}, "0", 92).setActive(false);

    GameObject& rewards = fromCentre(scene, "RewardUI", screen, {0, -250}, {900, 240});
    image(rewards, kRewardColor, kPanelRadius);
    textAt(scene, "StrikeRewardTitle", rewards, {-150, 55}, {520, 70}, tr("STRIKE REWARD"), 52,
           Align::Left);
    textAt(scene, "StrikeReward", rewards, {300, 55}, {240, 70}, "0", 60, Align::Right, kGold);
    textAt(scene, "WinnerBonusTitle", rewards, {-150, -55}, {520, 70}, tr("WINNER BONUS"), 52,
           Align::Left);
    textAt(scene, "WinnerBonus", rewards, {300, -55}, {240, 70}, "0", 60, Align::Right, kGold);

    GameObject& back = fromCentre(scene, "BackToMainBtn", screen, {0, -580}, {520, 140});
    image(back, kButtonColor, 70.0f);
    out.gameOverBack = back.addComponent<Button>();
    textAt(scene, "Text", back, {0, 0}, {480, 120}, tr("OK"), 64);

    screen.setActive(false);
    return screen;
}

// A notice under the root: a background of `size` (canvas pixels, centred at `offset`) and its
// text in the child "Text", inactive.
GameObject& notice(Scene& scene, const std::string& name, GameObject& root, Vector2 offset,
                   Vector2 size) {
    GameObject& obj = fromCentre(scene, name, root, offset, size);
    image(obj, kNoticeColor, kPanelRadius);
    obj.setActive(false);
    return obj;
}

void buildHelpInfo(Scene& scene, GameObject& root) {
    GameObject& help =
        fromCentre(scene, "HelpInfo", root, {0, 0},
                   {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    // A shade larger than any canvas shape, so the lane behind is dimmed on every screen.
    image(fromCentre(scene, "shade", help, {0, 0}, {6000, 6000}), kHelpShade);
    // Between the in-game exit button (top right) and the "get ready" notice above the ball.
    GameObject& card = fromCentre(scene, "card", help, {0, -20}, {920, 630});
    image(card, kNoticeColor, kPanelRadius);
    label(fromTopLeft(scene, "Title", card, 40, 30, 840, 80), tr("HOW TO PLAY"), 60, Align::Center,
          kGold);
    GameObject& text = fromTopLeft(scene, "Text", card, 60, 122, 800, 440);
    Text& body = label(text, tr("HelpText"), 42, Align::Left);
    body.setWrap(true);
    body.setVerticalAlignment(VerticalAlignment::Top);
    // The hint breathes, to say the game waits for a touch.
    GameObject& hint = fromTopLeft(scene, "Hint", card, 40, 556, 840, 64);
    label(hint, tr("TouchToBegin"), 40, Align::Center, kGold);
    auto* breath = hint.addComponent<UIAnimation>();
    breath->animationType = 0;
    breath->canvasGroup = hint.addComponent<CanvasGroup>();
    breath->startColor = Vector4(1.0f);
    breath->endColor = Vector4(1.0f, 1.0f, 1.0f, 0.25f);
    breath->animateSpeed = 2.0f;
    help.setActive(false);
}

}  // namespace

void buildInterfaceRootContent(Scene& scene, GameObject& uiCanvas) {
    if (uiCanvas.getComponent<RectTransform>() == nullptr) {
        uiCanvas.addComponent<RectTransform>()->setSize(
            {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    }
    // The game's canvas covers the whole screen: the score panel keeps clear of a notch by the
    // menu controller's own rule (its shown place lowered by the screen's top inset), which a
    // canvas already fitted into the safe area would apply twice.
    uiCanvas.addComponent<Canvas>()->setFitSafeArea(false);
    uiCanvas.addComponent<EventSystem>();
    buildHelpInfo(scene, uiCanvas);
    // Just above the ball on the approach.
    GameObject& waiting = notice(scene, "WaitingReadyInfo", uiCanvas, {0, -420}, {560, 120});
    waiting.getComponent<Image>()->setCornerRadius(60.0f);
    label(uiObject(scene, "Text", waiting, kCentre, kCentre, {0, 0}, {520, 120}), tr("GET READY"),
          56, Align::Center, kWhite);
}

InterfaceObjects buildInterface(Scene& scene, GameObject& uiCanvas) {
    if (uiCanvas.getComponent<RectTransform>() == nullptr) {
        uiCanvas.addComponent<RectTransform>()->setSize(
            {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    }
    InterfaceObjects out;
    out.scorePanel = &buildScorePanel(scene, uiCanvas, out);
    out.gameOver = &buildGameOver(scene, uiCanvas, out);
    return out;
}

}  // namespace tenpin::scene
