// The score panel's slide on the game scene: in below the screen's top inset, out to where it
// started, only while a game runs.
#include <gtest/gtest.h>

#include "app/GameHarness.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/RectTransform.h"
#include "scene/GameScene.h"
#include "tests/support/IdleAds.h"
#include "ui/UICore.h"

namespace tenpin {
namespace {

// Drives the score panel through the game harness and checks where it stands after whole numbers
// of frames. The constructor records the panel's resting position before any frame runs, and the
// tests measure movement against it. showScorePanel flips the shown flag and sets the target,
// while steps() advances the runtime so that the panel moves. Game state and screen size are
// static, so the destructor puts the size back to 1080 by 1920 for whichever test runs next.
class ScorePanelSlide : public ::testing::Test {
  protected:
    ScorePanelSlide() : harness(ads.options()), rt(harness.runtime()), game(harness.game) {
        menu = game.menu;
        panel = &game.ui.scorePanel->transform();
        hidden = panel->localPosition();
    }
    ~ScorePanelSlide() override { Screen::setSize(1080, 1920); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            rt.frame(0.02f);
        }
    }
    float panelHeight() const {
        return game.ui.scorePanel->getComponent<RectTransform>()->size().y;
    }

    test::IdleAds ads;  // outlives the harness
    app::GameHarness harness;
    Runtime& rt;
    scene::GameSceneObjects& game;
    UICore* menu = nullptr;
    Transform* panel = nullptr;
    Vector3 hidden{0.0f};
};

TEST_F(ScorePanelSlide, SlidesInThenOutWhileAGameRuns) {
    ASSERT_EQ(menu->scorePanelStartPos, hidden);
    PlayControl::isGameStarted = true;
    menu->showScorePanel();
    EXPECT_TRUE(UICore::isShowScorePanel);
    EXPECT_EQ(menu->endMovePos.y, 0.0f);  // no notch
    float last = panel->localPosition().y;
    steps(1);
    // One step covers 1.5 x 0.02 of the way.
    EXPECT_NEAR(panel->localPosition().y, last + (0.0f - last) * 0.03f, 1e-3f);
    // After 201 steps about 0.97^201, or 0.2%, of the distance is left, which is why the bound
    // below is 1% of the hidden height and never exactly zero.
    for (int i = 0; i < 200; ++i) {
        steps(1);
        EXPECT_LE(panel->localPosition().y, last);
        last = panel->localPosition().y;
    }
    EXPECT_LT(panel->localPosition().y, hidden.y * 0.01f);
    EXPECT_GT(panel->localPosition().y, 0.0f);  // it eases toward the shown place

    menu->showScorePanel();
    EXPECT_FALSE(UICore::isShowScorePanel);
    steps(400);
    EXPECT_GT(panel->localPosition().y, hidden.y * 0.99f);
    EXPECT_LE(panel->localPosition().y, hidden.y);
}

// The position is compared exactly, because even one step of the slide would shift the panel by 3%
// of the way.
TEST_F(ScorePanelSlide, StaysPutWhenNoGameRuns) {
    menu->showScorePanel();
    steps(50);
    EXPECT_EQ(panel->localPosition(), hidden);
}

TEST_F(ScorePanelSlide, TheShownPlaceIsLoweredByTheTopInsetOfTheSafeArea) {
    struct Case {
        const char* name;
        int width, height;
        ScreenRect safe;
        float topInsetShare;
    };
    // The safe rectangle is x, y, width, height with y counted up from the bottom. The top inset
    // is therefore height - (y + safe height): 1920 - (0 + 1800) = 120 in the first case, but 1920
    // - (80 + 1840) = 0 in the third.
    const Case cases[] = {
        {"a notch at the top", 1080, 1920, {0.0f, 0.0f, 1080.0f, 1800.0f}, 120.0f / 1920.0f},
        {"a long phone's notch", 1080, 2400, {0.0f, 0.0f, 1080.0f, 2300.0f}, 100.0f / 2400.0f},
        {"an inset at the bottom only", 1080, 1920, {0.0f, 80.0f, 1080.0f, 1840.0f}, 0.0f},
        {"no inset", 540, 960, {0.0f, 0.0f, 540.0f, 960.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        Screen::setSize(c.width, c.height);
        Screen::setSafeArea(c.safe);
        // Each call flips the panel between shown and hidden, yet the target must be worked out
        // afresh on all of them, hiding calls included.
        menu->showScorePanel();
        EXPECT_NEAR(menu->endMovePos.y, -c.topInsetShare * panelHeight(), 1e-3f) << c.name;
    }
    // With a panel of zero height every expected offset above would be zero, and the inset cases
    // would prove nothing.
    EXPECT_GT(panelHeight(), 0.0f);
}

}  // namespace
}  // namespace tenpin
