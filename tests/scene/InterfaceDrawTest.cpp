// The interface as it is drawn: the root is a canvas with a pointer, the two notices have their
// backgrounds and texts, the longest texts the game writes fit their cells with the real font,
// and on a long notched phone the shown sheet hangs from the top of the safe area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/InterfaceScene.h"
#include "scene/LaneScene.h"

namespace tenpin::scene {
namespace {

class InterfaceDraw : public ::testing::Test {
  protected:
    InterfaceDraw()
        : world(PhysicsWorld::install(rt)),
          scene(rt.createScene("game")),
          lane(buildLane(scene)),
          ui(buildInterface(scene, *lane.uiCanvas)) {}

    GameObject& find(const std::string& path) const {
        Transform* t = lane.uiCanvas->transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    Text& text(const std::string& path) const { return *find(path).getComponent<Text>(); }
    // With the real fonts, or a skip when the build has not copied them.
    bool installFonts() { return FontLibrary::install(rt).faceCount() >= 2; }

    Runtime rt;
    PhysicsWorld& world;
    Scene& scene;
    LaneObjects lane;
    InterfaceObjects ui;
};

TEST_F(InterfaceDraw, TheRootIsTheDrawnCanvasWithAPointerAndTheNoticesHaveTexts) {
    ASSERT_NE(lane.uiCanvas->getComponent<Canvas>(), nullptr);
    // The whole screen: the score panel's own rule keeps it clear of a notch.
    EXPECT_FALSE(lane.uiCanvas->getComponent<Canvas>()->fitSafeArea());
    EXPECT_NE(lane.uiCanvas->getComponent<EventSystem>(), nullptr);
    const std::vector<Canvas*> roots = Canvas::roots(rt);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(&roots[0]->gameObject(), lane.uiCanvas);

    for (const char* notice : {"HelpInfo", "WaitingReadyInfo"}) {
        SCOPED_TRACE(notice);
        GameObject& obj = find(notice);
        EXPECT_FALSE(obj.activeSelf());
        EXPECT_NE(obj.getComponent<RectTransform>(), nullptr);
    }
    EXPECT_NE(find("WaitingReadyInfo").getComponent<Image>(), nullptr);
    EXPECT_EQ(text("WaitingReadyInfo/Text").text(), "GET READY");
    EXPECT_EQ(text("HelpInfo/card/Title").text(), "HOW TO PLAY");
    EXPECT_NE(text("HelpInfo/card/Text").text().find("Swipe up"), std::string::npos);
}

TEST_F(InterfaceDraw, TheLongestTextsTheGameWritesFitTheirCells) {
    if (!installFonts()) {
        GTEST_SKIP() << "the game's fonts are not in " << Resources::assetsFolder();
    }
    struct Case {
        std::string path;
        std::string longest;
    };
    std::vector<Case> cases{{"ScorePanel/playerName/Text", "Player 2"},
                            {"GameOver/Title", "YOU ARE WINNER"},
                            {"GameOver/YourScore", "300"},
                            {"GameOver/HighestScore", "300"},
                            {"GameOver/RivalScore", "300"},
                            {"GameOver/RewardUI/StrikeReward", "1560"},
                            {"GameOver/RewardUI/WinnerBonus", "400"},
                            {"WaitingReadyInfo/Text", "GET READY"}};
    for (int f = 1; f <= 10; ++f) {
        const std::string n = std::to_string(f);
        for (const char* mark : {"X", "/", "-", "0", "8"}) {
            cases.push_back({"ScorePanel/round_" + n, mark});
            cases.push_back({"ScorePanel/leftRound_" + n, mark});
        }
        cases.push_back({"ScorePanel/score_" + n, std::to_string(f * 30)});
    }
    cases.push_back({"ScorePanel/attachRound_10", "X"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " <- " + c.longest);
        Text& t = text(c.path);
        t.setText(c.longest);
        const Vector2 size = t.getComponent<RectTransform>()->size();
        const std::vector<ui::TextLine> lines = t.lines(size.x);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_LE(lines[0].width, size.x - 4.0f) << "a little room either side";
        EXPECT_LE(t.lineHeight(), size.y + 1.0f);
    }
    // The help card's wrapped text fits the card.
    Text& help = text("HelpInfo/card/Text");
    EXPECT_LE(help.preferredHeight(), help.getComponent<RectTransform>()->size().y);
}

TEST_F(InterfaceDraw, OnANotchedPhoneTheShownSheetClearsTheNotch) {
    // The canvas covers the whole screen; the menu controller lowers the shown sheet by the
    // screen's top inset as a share of the panel's height (the sheet's rect is the reference
    // canvas's height). That is exact on a 16:9 phone and within a few pixels on a longer one.
    struct Case {
        const char* name;
        int width, height;
        float safeTop;
        float tolerance;
    };
    const Case cases[] = {
        {"16:9 with a 120-pixel notch", 1080, 1920, 1800.0f, 1e-3f},
        {"19.5:9 with a 132-pixel notch", 1080, 2340, 2208.0f, 25.0f},
    };
    for (const Case& c : cases) {
        const float panelHeight = ui.scorePanel->getComponent<RectTransform>()->size().y;
        const float shownY =
            0.0f - ((static_cast<float>(c.height) - c.safeTop) / static_cast<float>(c.height)) *
                       panelHeight;
        ui.scorePanel->transform().setLocalPosition(Vector3(0.0f, shownY, 0.0f));
        const CanvasPlacement p = lane.uiCanvas->getComponent<Canvas>()->fit(
            c.width, c.height, {0, 0, static_cast<float>(c.width), c.safeTop});
        const CanvasRect background =
            find("ScorePanel/background").getComponent<RectTransform>()->worldRect();
        // Its background's top edge: 20 pixels under the notch on a 16:9 phone; on a longer one
        // the panel is shorter than the canvas, so the rule lowers it a little less than the
        // notch and the edge ends up to a few pixels under it.
        const float top = p.toScreen(background.max()).y;
        EXPECT_GE(top, c.safeTop - 20.0f - 1e-3f) << c.name;
        EXPECT_LE(top, c.safeTop - 20.0f + c.tolerance) << c.name;
        // The result screen stays centred on the screen.
        const CanvasRect title = find("GameOver/Title").getComponent<RectTransform>()->worldRect();
        EXPECT_NEAR(p.toScreen(title.center()).y, c.height * 0.5f + 560.0f, 1e-3f) << c.name;
    }
}

}  // namespace
}  // namespace tenpin::scene
