// Canvas roots and their placement on the drawable: the scale rule for windows of different
// shapes, the safe area, the root rect that anchors follow, the drawing order of the roots, and
// the mapping between drawable pixels and canvas points that drawing and clicks share.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tenpin {
namespace {

class CanvasFixture : public ::testing::Test {
  protected:
    CanvasFixture() : scene(rt.createScene("ui")), root(scene.createObject("UICanvas")) {
        rootRect = root.addComponent<RectTransform>();
        rootRect->setSize({1080, 1920});
        canvas = root.addComponent<Canvas>();
    }
    ~CanvasFixture() override { Screen::setSize(1080, 1920); }

    // A child of the root anchored and pivoted at the same share of both rects.
    RectTransform& pinned(const std::string& name, Vector2 share, Vector2 size) {
        auto* r = scene.createObject(name, &root.transform()).addComponent<RectTransform>();
        r->place(share, share, {0, 0}, size);
        return *r;
    }

    Runtime rt;
    Scene& scene;
    GameObject& root;
    RectTransform* rootRect = nullptr;
    Canvas* canvas = nullptr;
};

struct ScaleCase {
    const char* name;
    int width, height;
    ScreenRect safe;
    float scale;
    Vector2 canvasSize;
    Vector2 screenOrigin;
};

class CanvasScale : public CanvasFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, TheWholeReferenceFitsTheSafeAreaAndTheCanvasGrowsTheOtherWay) {
    const ScaleCase& c = GetParam();
    const CanvasPlacement p = canvas->fit(c.width, c.height, c.safe);
    EXPECT_NEAR(p.scale, c.scale, 1e-5f);
    EXPECT_NEAR(p.canvasSize.x, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(p.canvasSize.y, c.canvasSize.y, 1e-2f);
    EXPECT_EQ(rootRect->size(), p.canvasSize) << "the root rect takes the canvas size";
    EXPECT_EQ(p.screenOrigin, c.screenOrigin);
    // The root rect's corners land on the area's corners.
    const CanvasRect r = rootRect->worldRect();
    const Vector2 lo = p.toScreen(r.min());
    const Vector2 hi = p.toScreen(r.max());
    EXPECT_NEAR(lo.x, c.screenOrigin.x, 1e-2f);
    EXPECT_NEAR(lo.y, c.screenOrigin.y, 1e-2f);
    EXPECT_NEAR(hi.x - lo.x, p.canvasSize.x * p.scale, 1e-2f);
    EXPECT_NEAR(hi.y - lo.y, p.canvasSize.y * p.scale, 1e-2f);
    // And back.
    const Vector2 back = p.toCanvas(p.toScreen({123, 456}));
    EXPECT_NEAR(back.x, 123.0f, 1e-2f);
    EXPECT_NEAR(back.y, 456.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasScale,
    ::testing::Values(
        ScaleCase{"reference", 1080, 1920, {0, 0, 1080, 1920}, 1.0f, {1080, 1920}, {0, 0}},
        ScaleCase{"desktopWindow", 540, 960, {0, 0, 540, 960}, 0.5f, {1080, 1920}, {0, 0}},
        // A 9:19.5 phone: the width decides, the canvas is taller than the reference.
        ScaleCase{"tallPhone", 1080, 2340, {0, 0, 1080, 2340}, 1.0f, {1080, 2340}, {0, 0}},
        // The same phone with a 132-pixel notch and a 60-pixel gesture bar.
        ScaleCase{"notchedPhone", 1080, 2340, {0, 60, 1080, 2148}, 1.0f, {1080, 2148}, {0, 60}},
        // A landscape window: the height decides, the canvas is wider.
        ScaleCase{"landscape", 1920, 1080, {0, 0, 1920, 1080}, 0.5625f, {3413.33f, 1920}, {0, 0}},
        // A tablet, wider than 9:16: the height decides.
        ScaleCase{"tablet", 1536, 2048, {0, 0, 1536, 2048}, 1.0666667f, {1440, 1920}, {0, 0}},
        // A safe area reaching past the drawable is clamped to it.
        ScaleCase{"clampedSafeArea", 540, 960, {-20, -20, 600, 1000}, 0.5f, {1080, 1920}, {0, 0}},
        // An empty safe area means the whole drawable.
        ScaleCase{"emptySafeArea", 540, 960, {0, 0, 0, 0}, 0.5f, {1080, 1920}, {0, 0}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(CanvasFixture, EdgeAnchoredChildrenFollowTheSafeAreaAndCentredOnesStayCentred) {
    // A notched 1080 x 2340 phone: the safe area is 60 to 2208.
    const CanvasPlacement p = canvas->fit(1080, 2340, {0, 60, 1080, 2148});
    const RectTransform& top = pinned("top", {0.5f, 1.0f}, {400, 100});
    const RectTransform& bottom = pinned("bottom", {0.5f, 0.0f}, {400, 100});
    const RectTransform& middle = pinned("middle", {0.5f, 0.5f}, {400, 100});
    EXPECT_NEAR(p.toScreen(top.worldRect().max()).y, 2208.0f, 1e-2f);
    EXPECT_NEAR(p.toScreen(bottom.worldRect().min()).y, 60.0f, 1e-2f);
    EXPECT_NEAR(p.toScreen(middle.worldRect().center()).y, 60.0f + 2148.0f * 0.5f, 1e-2f);
    EXPECT_NEAR(p.toScreen(middle.worldRect().center()).x, 540.0f, 1e-2f);
}

TEST_F(CanvasFixture, MatchWidthOrHeightBlendsTheTwoRatiosInLogSpace) {
    canvas->setScaleMode(CanvasScaleMode::MatchWidthOrHeight);
    // 1080 x 960: width ratio 1, height ratio 0.5.
    struct Case {
        float match, scale;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 0.5f}, Case{0.5f, std::sqrt(0.5f)}}) {
        canvas->setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->fit(1080, 960, {0, 0, 1080, 960}).scale, c.scale, 1e-5f) << c.match;
    }
    canvas->setMatchWidthOrHeight(7.0f);
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight(), 1.0f);
}

TEST_F(CanvasFixture, WithoutTheSafeAreaTheCanvasFillsTheWholeScreen) {
    canvas->setFitSafeArea(false);
    const CanvasPlacement p = canvas->fit(1080, 2340, {0, 60, 1080, 2148});
    EXPECT_EQ(p.screenOrigin, Vector2(0, 0));
    EXPECT_NEAR(p.canvasSize.y, 2340.0f, 1e-2f);
}

TEST_F(CanvasFixture, FitToScreenReadsScreensSizeAndSafeArea) {
    Screen::setSize(540, 1170);
    Screen::setSafeArea({0, 0, 540, 1104});
    const CanvasPlacement p = canvas->fitToScreen();
    EXPECT_FLOAT_EQ(p.scale, 0.5f);
    EXPECT_NEAR(p.canvasSize.y, 2208.0f, 1e-2f);
}

TEST_F(CanvasFixture, RootsAreTheActiveCanvasesInSortOrderWithoutNestedOnes) {
    GameObject& overlay = scene.createObject("Overlay");
    overlay.addComponent<Canvas>()->setSortOrder(5);
    GameObject& back = scene.createObject("Back");
    back.addComponent<Canvas>()->setSortOrder(-1);
    // A canvas inside the interface root draws as part of it.
    scene.createObject("Nested", &root.transform()).addComponent<Canvas>()->setSortOrder(9);
    GameObject& hidden = scene.createObject("Hidden");
    hidden.addComponent<Canvas>();
    hidden.setActive(false);
    GameObject& off = scene.createObject("Off");
    off.addComponent<Canvas>()->setEnabled(false);

    std::vector<std::string> names;
    for (const Canvas* c : Canvas::roots(rt)) {
        names.push_back(c->gameObject().name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "UICanvas", "Overlay"}));
}

}  // namespace
}  // namespace tenpin
