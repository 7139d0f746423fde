// Clicks and touches on buttons through the real input path: a scripted pointer latched by
// Input, mapped into the canvas (scaled to the screen) and tested against the buttons' rects.
// A click is a press and a release over the same button; the topmost button takes the press.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace tenpin {
namespace {

class ClickFixture : public ::testing::Test {
  protected:
    ClickFixture() : scene(rt.createScene("ui")), root(scene.createObject("UICanvas")) {
        root.addComponent<RectTransform>()->setSize({1080, 1920});
        root.addComponent<Canvas>();
        events = root.addComponent<EventSystem>();
        Input::attach(rt, pointer);
        // A 540 x 960 window: canvas point (x, y) is at drawable pixel (x / 2, y / 2).
        Screen::setSize(540, 960);
    }
    ~ClickFixture() override {
        Input::detach();
        Screen::setSize(1080, 1920);
    }

    // A button centred at `centre` (canvas pixels) that counts its clicks.
    Button& button(const std::string& name, Vector2 centre, Vector2 size, GameObject* parent,
                   int& clicks) {
        GameObject& obj = scene.createObject(name, &(parent ? *parent : root).transform());
        obj.addComponent<RectTransform>()->place({0, 0}, {0.5f, 0.5f}, centre, size);
        auto* b = obj.addComponent<Button>();
        b->addClickHandler([&clicks] { ++clicks; });
        return *b;
    }
    static Vector2 px(Vector2 canvasPoint) { return canvasPoint * 0.5f; }
    // Input latches one edge per frame, so a tap takes two frames: run enough of them.
    void play() { rt.runFrames(2 * pointer.framesLeft() + 2); }

    Runtime rt;
    Scene& scene;
    GameObject& root;
    EventSystem* events = nullptr;
    ScriptedPointer pointer;
};

struct GestureCase {
    const char* name;
    Vector2 press, release;  // canvas points; the button spans 300..500 x 900..1000
    int clicks;
};

class Gesture : public ClickFixture, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gesture, ClicksOnlyWhenPressAndReleaseAreBothOverTheButton) {
    int clicks = 0;
    button("Ok", {400, 950}, {200, 100}, nullptr, clicks);
    const GestureCase& c = GetParam();
    pointer.press(px(c.press)).moveTo(px(c.release), 5).release();
    play();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(events->pressedButton(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, Gesture,
    ::testing::Values(GestureCase{"tapInside", {400, 950}, {400, 950}, 1},
                      GestureCase{"dragWithinIt", {310, 910}, {490, 990}, 1},
                      GestureCase{"onTheEdge", {300, 900}, {500, 1000}, 1},
                      GestureCase{"releasedOutside", {400, 950}, {400, 1100}, 0},
                      GestureCase{"pressedOutside", {400, 1100}, {400, 950}, 0},
                      GestureCase{"bothOutside", {100, 100}, {120, 100}, 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ClickFixture, AQuickTapWithinOneFrameClicksOnce) {
    int clicks = 0;
    button("Ok", {400, 950}, {200, 100}, nullptr, clicks);
    pointer.tap(px({400, 950}));
    play();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ClickFixture, LeavingAndComingBackBeforeTheReleaseStillClicks) {
    int clicks = 0;
    button("Ok", {400, 950}, {200, 100}, nullptr, clicks);
    pointer.press(px({400, 950})).moveTo(px({900, 1500}), 3).moveTo(px({420, 960}), 3).release();
    play();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ClickFixture, OverlappingButtonsGiveThePressToTheTopmost) {
    int under = 0;
    int over = 0;
    button("Under", {400, 950}, {200, 100}, nullptr, under);
    button("Over", {480, 950}, {200, 100}, nullptr, over);  // drawn later, so on top
    pointer.tap(px({450, 950}));                            // both
    pointer.tap(px({320, 950}));                            // only the lower one
    pointer.tap(px({560, 950}));                            // only the upper one
    play();
    EXPECT_EQ(over, 2);
    EXPECT_EQ(under, 1);
}

TEST_F(ClickFixture, PressingOnOneAndReleasingOnAnotherClicksNeither) {
    int a = 0;
    int b = 0;
    button("A", {200, 500}, {200, 100}, nullptr, a);
    button("B", {800, 500}, {200, 100}, nullptr, b);
    pointer.press(px({200, 500})).moveTo(px({800, 500}), 4).release();
    play();
    EXPECT_EQ(a + b, 0);
}

TEST_F(ClickFixture, ALockedButtonOnTopStillTakesThePressButClicksNothing) {
    int under = 0;
    int over = 0;
    button("Under", {400, 950}, {200, 100}, nullptr, under);
    Button& top = button("Over", {400, 950}, {200, 100}, nullptr, over);
    top.setInteractable(false);
    pointer.tap(px({400, 950}));
    play();
    EXPECT_EQ(under + over, 0);

    // A group above it locks it the same way; hidden, it lets the press through.
    top.setInteractable(true);
    top.gameObject().addComponent<CanvasGroup>()->setInteractable(false);
    pointer.tap(px({400, 950}));
    play();
    EXPECT_EQ(under + over, 0);
    top.gameObject().setActive(false);
    pointer.tap(px({400, 950}));
    play();
    EXPECT_EQ(under, 1);
}

TEST_F(ClickFixture, AButtonHiddenWhileHeldDoesNotClickOnRelease) {
    int clicks = 0;
    Button& b = button("Ok", {400, 950}, {200, 100}, nullptr, clicks);
    pointer.press(px({400, 950})).hold(2);
    play();
    EXPECT_EQ(events->pressedButton(), &b);
    b.gameObject().setActive(false);
    pointer.release();
    play();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ClickFixture, ButtonsInAHigherCanvasAreAboveAndHitTestsFollowNestedRects) {
    int menu = 0;
    int dialog = 0;
    button("Menu", {540, 960}, {400, 200}, nullptr, menu);
    GameObject& overlay = scene.createObject("Overlay");
    overlay.addComponent<RectTransform>()->setSize({1080, 1920});
    overlay.addComponent<Canvas>()->setSortOrder(1);
    // A panel in the top-right quarter; its button is at the panel's centre.
    GameObject& panel = scene.createObject("Panel", &overlay.transform());
    panel.addComponent<RectTransform>()->place({1, 1}, {1, 1}, {0, 0}, {540, 960});
    button("Dialog", {270, 480}, {400, 200}, &panel, dialog);
    Button* hit = EventSystem::buttonAt(rt, px({810, 1440}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name(), "Dialog");

    // Move the dialog's button over the menu's: the higher canvas wins.
    panel.getComponent<RectTransform>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {540, 960});
    pointer.tap(px({540, 960}));
    play();
    EXPECT_EQ(dialog, 1);
    EXPECT_EQ(menu, 0);
}

TEST_F(ClickFixture, TheSafeAreaMovesTheButtonsWithTheCanvas) {
    int clicks = 0;
    // Anchored to the canvas's top edge.
    GameObject& obj = scene.createObject("Top", &root.transform());
    obj.addComponent<RectTransform>()->place({0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 100});
    obj.addComponent<Button>()->addClickHandler([&] { ++clicks; });
    // A 1080 x 2340 phone with a 132-pixel notch: the button's top is at pixel 2208.
    Screen::setSize(1080, 2340);
    Screen::setSafeArea({0, 0, 1080, 2208});
    pointer.tap({540, 2230});  // under the notch: nothing
    pointer.tap({540, 2190});
    play();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tenpin
