// Layout rects: placement by anchor, pivot and position, resolved through parent rects onto the
// 1080 x 1920 reference canvas; the position is the transform's; bad values are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"

namespace tenpin {
namespace {

// Checks where a rect lands on the canvas by giving it and its parents an anchor, pivot, position
// and size, then comparing worldRect() with numbers worked out by hand. On each axis the lower
// edge is the parent's lower edge + anchor * parent size + position - pivot * own size, with y
// growing upwards; the parent's own rect is resolved the same way first. The fixture supplies a
// panel with a cell under it, which the tests place as they need. The last test checks CanvasRect
// by itself.
struct Placement {
    Vector2 anchor, pivot, position, size;
};

void place(RectTransform& r, const Placement& p) {
    // All four arguments are Vector2, so a swapped pair would still compile; the order is anchor,
    // pivot, position, size.
    r.place(p.anchor, p.pivot, p.position, p.size);
}

void expectRect(const CanvasRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

class RectFixture : public ::testing::Test {
  protected:
    RectFixture()
        : scene(rt.createScene("ui")),
          panel(scene.createObject("ScorePanel")),
          cell(scene.createObject("round_1", &panel.transform())),
          panelRect(*panel.addComponent<RectTransform>()),
          cellRect(*cell.addComponent<RectTransform>()) {}
    // Members are initialised in this order: panel must precede cell, which takes its transform as
    // parent, and both must precede their rects.
    Runtime rt;
    Scene& scene;
    GameObject& panel;
    GameObject& cell;
    RectTransform& panelRect;
    RectTransform& cellRect;
};

struct RectCase {
    const char* name;
    Placement parent;
    Placement child;
    CanvasRect expected;  // the child's rect on the canvas
};

class RectResolution : public RectFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectResolution, ChildRectFollowsItsParentRect) {
    const RectCase& c = GetParam();
    place(panelRect, c.parent);
    place(cellRect, c.child);
    expectRect(cellRect.worldRect(), c.expected.x, c.expected.y, c.expected.width,
               c.expected.height);
}

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTop{0.5f, 1.0f};

// ThroughAnOffsetParent: the parent's corner is (540 - 500, 1920 + 200 - 400) = (40, 1720), so the
// child is at (40 + 500 - 50, 1720 + 200 - 50) = (490, 1870). PointsBeyondTheEdges: a pivot of -1
// lies one width left of the rect, so x = 100 + 1.5 * 200 + 10 = 410.
INSTANTIATE_TEST_SUITE_P(
    Placements, RectResolution,
    ::testing::Values(
        // Full-canvas parent, centred child: the child sits at the canvas centre.
        RectCase{"CentredInCanvas",
                 {kCentre, kCentre, {0, 0}, {1080, 1920}},
                 {kCentre, kCentre, {0, 0}, {100, 50}},
                 {490, 935, 100, 50}},
        // The position offsets the pivot from the anchor point.
        RectCase{"OffsetFromCentre",
                 {kCentre, kCentre, {0, 0}, {1080, 1920}},
                 {kCentre, kCentre, {30, -40}, {100, 50}},
                 {520, 895, 100, 50}},
        // Top-left anchor and pivot: the position runs from the parent's top-left corner.
        RectCase{"TopLeftCorner",
                 {kCentre, kCentre, {0, 0}, {1080, 1920}},
                 {kTopLeft, kTopLeft, {40, -130}, {96, 70}},
                 {40, 1720, 96, 70}},
        // A parent that is itself offset and anchored at the canvas top carries its child.
        RectCase{"ThroughAnOffsetParent",
                 {kTop, kTop, {0, 200}, {1000, 400}},
                 {kCentre, kCentre, {0, 0}, {100, 100}},
                 {490, 1870, 100, 100}},
        // A pivot outside the rect and an anchor beyond the parent's edge.
        RectCase{"PointsBeyondTheEdges",
                 {{0, 0}, {0, 0}, {100, 100}, {200, 200}},
                 {{1.5f, 0.0f}, {-1.0f, 0.0f}, {0, 0}, {10, 20}},
                 {410, 100, 10, 20}}),
    [](const ::testing::TestParamInfo<RectCase>& c) { return std::string(c.param.name); });

TEST_F(RectFixture, GrandchildRectsResolveThroughEveryParent) {
    panelRect.place(kTop, kTop, {0, 0}, {1080, 400});  // top strip of the canvas
    GameObject& indicator = scene.createObject("hitIndicator", &cell.transform());
    auto& indicatorRect = *indicator.addComponent<RectTransform>();
    cellRect.place({0, 0}, {0, 0}, {20, 30}, {200, 100});     // from the strip's bottom-left
    indicatorRect.place({1, 1}, {1, 1}, {-5, -5}, {50, 40});  // inside the cell's top-right
    expectRect(cellRect.worldRect(), 20, 1550, 200, 100);
    // The cell's top right corner is (220, 1650); 5 in from it is (215, 1645), and taking off the
    // 50 x 40 size gives (165, 1605).
    expectRect(indicatorRect.worldRect(), 165, 1605, 50, 40);
    EXPECT_EQ(indicatorRect.parentRect(), &cellRect);
}

TEST_F(RectFixture, ARectUnderAnObjectWithoutOneLiesOnTheCanvas) {
    GameObject& plain = scene.createObject("HelpInfo");
    GameObject& label = scene.createObject("Text", &plain.transform());
    // This offset is expected to have no effect: the label lands at (540 - 40, 960 - 20), as if it
    // lay directly on the canvas.
    plain.transform().setLocalPosition({300, 300, 0});
    auto& labelRect = *label.addComponent<RectTransform>();
    labelRect.place(kCentre, kCentre, {0, 0}, {80, 40});
    EXPECT_EQ(labelRect.parentRect(), nullptr);
    expectRect(labelRect.worldRect(), 500, 940, 80, 40);
    EXPECT_EQ(panelRect.parentRect(), nullptr);
    expectRect(RectTransform::referenceCanvas(), 0, 0, 1080, 1920);
}

TEST_F(RectFixture, ThePositionIsTheTransformsLocalXY) {
    panel.transform().setLocalPosition({1, 2, 3});
    EXPECT_EQ(panelRect.localPosition(), Vector2(1, 2));
    panelRect.setLocalPosition({50, -60});
    EXPECT_EQ(panel.transform().localPosition(), Vector3(50, -60, 3)) << "z is kept";
    panelRect.setSize({100, 100});
    panel.transform().setLocalPosition({0, 400, 0});  // a slide moves the rect
    // With a centred anchor and pivot, x = 540 - 50 and y = 960 + 400 - 50.
    expectRect(panelRect.worldRect(), 490, 1310, 100, 100);
}

TEST_F(RectFixture, BadValuesAreRefusedAndLogged) {
    cellRect.place(kTopLeft, kTopLeft, {10, -10}, {40, 30});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    // A refused call leaves the whole value alone: {nan, 0} keeps y at -10 too, and {-1, 30} keeps
    // the width at 40.
    cellRect.setLocalPosition({nan, 0});
    cellRect.setSize({-1, 30});
    cellRect.setSize({inf, 30});
    cellRect.setAnchor({0, nan});
    cellRect.setPivot({inf, 0});
    EXPECT_EQ(log.errors().size(), 5u);
    EXPECT_TRUE(log.containsError("round_1"));
    EXPECT_EQ(cellRect.localPosition(), Vector2(10, -10));
    EXPECT_EQ(cellRect.size(), Vector2(40, 30));
    EXPECT_EQ(cellRect.anchor(), kTopLeft);
    EXPECT_EQ(cellRect.pivot(), kTopLeft);

    log.clear();
    // Zero is the lowest size accepted; the negative width above was refused.
    cellRect.setSize({0, 0});
    EXPECT_TRUE(log.errors().empty()) << "an empty rect is allowed";
}

TEST(CanvasRect, ContainsItsEdgesOnly) {
    const CanvasRect r{10, 20, 100, 50};
    EXPECT_TRUE(r.contains({10, 20}));
    EXPECT_TRUE(r.contains({110, 70}));
    EXPECT_TRUE(r.contains(r.center()));
    // Each outside point is off on one axis only, so each pins down one comparison: 9.9 is just
    // left of 10, and 70.1 just above 20 + 50.
    EXPECT_FALSE(r.contains({9.9f, 30}));
    EXPECT_FALSE(r.contains({50, 70.1f}));
    EXPECT_EQ(r.max(), Vector2(110, 70));
}

}  // namespace
}  // namespace tenpin
