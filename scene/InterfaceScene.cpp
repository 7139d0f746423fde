#include "scene/InterfaceScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/LaneScene.h"

namespace tenpin::scene {

namespace {

using V = InterfaceValues;
using Align = HorizontalAlignment;

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};

// Colours of the sheet and the result screen.
constexpr Vector4 kPanelColor{0.05f, 0.09f, 0.18f, 0.85f};
constexpr Vector4 kFrameColor{0.14f, 0.24f, 0.40f, 1.0f};
constexpr Vector4 kNameColor{0.10f, 0.45f, 0.85f, 1.0f};
constexpr Vector4 kSocketColor{0.28f, 0.30f, 0.36f, 1.0f};
constexpr Vector4 kLightColor{1.0f, 0.85f, 0.25f, 1.0f};
constexpr Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vector4 kGold{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Vector4 kShade{0.0f, 0.0f, 0.0f, 0.8f};
constexpr Vector4 kRewardColor{1.0f, 1.0f, 1.0f, 0.1f};
constexpr Vector4 kButtonColor{0.15f, 0.55f, 0.95f, 1.0f};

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

Text& label(GameObject& obj, const std::string& text, float fontSize, Align alignment,
            const Vector4& color = kWhite) {
    auto* t = obj.addComponent<Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setAlignment(alignment);
    t->setColor(color);
    return *t;
}

Image& image(GameObject& obj, const Vector4& color) {
    auto* i = obj.addComponent<Image>();
    i->setColor(color);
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
    for (int f = 1; f <= 10; ++f) {
        const float width = f < 10 ? V::frameWidth : V::tenthFrameWidth;
        // A 2-pixel gap between the boxes.
        image(fromTopLeft(scene, "frame_" + std::to_string(f), panel, frameLeft(f) + 1.0f,
                          V::marksTop, width - 2.0f, boxHeight),
              kFrameColor);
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
              kSocketColor);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        GameObject& light =
            fromCentre(scene, "indicator_" + std::to_string(i + 1), indicator, places[i], size);
        image(light, kLightColor);
        out.indicators.push_back(&light);
    }
    return indicator;
}

GameObject& buildScorePanel(Scene& scene, GameObject& canvas, InterfaceObjects& out) {
    GameObject& panel =
        fromCentre(scene, "ScorePanel", canvas, {0.0f, 0.0f},
                   {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    panel.transform().setLocalPosition(V::scorePanelHiddenPos);
    image(fromTopLeft(scene, "background", panel, 20.0f, 20.0f,
                      RectTransform::kReferenceWidth - 40.0f, V::contentHeight - 20.0f),
          kPanelColor);

    GameObject& name =
        fromTopLeft(scene, "playerName", panel, V::stripLeft, V::nameTop, 400.0f, V::nameHeight);
    image(name, kNameColor);
    GameObject& nameText =
        uiObject(scene, "Text", name, kCentre, kCentre, {0.0f, 0.0f}, {360.0f, V::nameHeight});
    out.playerName = &label(nameText, "", 48.0f, Align::Left);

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
    image(screen, kShade);
    textAt(scene, "Title", screen, {0, 560}, {960, 140}, "GAME OVER", 110, Align::Center, kGold);
    textAt(scene, "YourScoreTitle", screen, {0, 380}, {800, 70}, "YOUR SCORE", 56);
    textAt(scene, "YourScore", screen, {0, 270}, {800, 140}, "0", 130);
    // The best score (single game) and the rival's score (matched game) share a row.
    textAt(scene, "HighestScoreTitle", screen, {0, 110}, {800, 70}, "BEST SCORE", 56);
    textAt(scene, "HighestScore", screen, {0, 10}, {800, 110}, "0", 96);
    textAt(scene, "RivalScoreTitle", screen, {0, 110}, {800, 70}, "RIVAL SCORE", 56)
        .setActive(false);
    textAt(scene, "RivalScore", screen, {0, 10}, {800, 110}, "0", 96).setActive(false);

    GameObject& rewards = fromCentre(scene, "RewardUI", screen, {0, -250}, {900, 240});
    image(rewards, kRewardColor);
    textAt(scene, "StrikeRewardTitle", rewards, {-150, 55}, {520, 70}, "STRIKE REWARD", 52,
           Align::Left);
    textAt(scene, "StrikeReward", rewards, {300, 55}, {240, 70}, "0", 60, Align::Right, kGold);
    textAt(scene, "WinnerBonusTitle", rewards, {-150, -55}, {520, 70}, "WINNER BONUS", 52,
           Align::Left);
    textAt(scene, "WinnerBonus", rewards, {300, -55}, {240, 70}, "0", 60, Align::Right, kGold);

    GameObject& back = fromCentre(scene, "BackToMainBtn", screen, {0, -580}, {520, 140});
    image(back, kButtonColor);
    out.gameOverBack = back.addComponent<Button>();
    textAt(scene, "Text", back, {0, 0}, {480, 120}, "OK", 64);

    screen.setActive(false);
    return screen;
}

}  // namespace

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
