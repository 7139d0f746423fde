// Window coordinates (top-left origin, y down, logical size) to drawable pixels (bottom-left
// origin, y up), including a high-density drawable.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/input/PointerCoordinates.h"
#include "tests/support/CaseName.h"
#include "tests/support/Near.h"

namespace tenpin {
namespace {

using test::IsNear;

// Rows of the table pair a point, the window's logical size and the drawable's size with the pixel
// expected. The parameterised test sends a row through both conversions, once as the point itself
// and once as its fraction of the window, and both must land within 1e-3 of the same pixel. A
// separate test passes sizes under one pixel and expects the origin and a logged error.
struct WindowCase {
    const char* name;
    Vector2 point;
    Vector2 window;
    Vector2 drawable;
    Vector2 pixels;
};

class WindowPoint : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowPoint, MapsToDrawablePixelsWithYUp) {
    const WindowCase& c = GetParam();
    EXPECT_THAT(windowPointToPixels(c.point, c.window, c.drawable), IsNear(c.pixels, 1e-3f));
    EXPECT_THAT(windowFractionToPixels(c.point / c.window, c.drawable), IsNear(c.pixels, 1e-3f));
}

// Pixel y is the distance up from the window's bottom, scaled: y 900 of 960 at twice the density
// gives (960 - 900) * 2 = 120. Nothing is clamped, so y 1000 gives -80.
INSTANTIATE_TEST_SUITE_P(
    PointerCoordinates, WindowPoint,
    ::testing::Values(
        WindowCase{"TopLeftCorner", {0, 0}, {540, 960}, {540, 960}, {0, 960}},
        WindowCase{"BottomRightCorner", {540, 960}, {540, 960}, {540, 960}, {540, 0}},
        WindowCase{"UpperLeftQuarter", {135, 240}, {540, 960}, {540, 960}, {135, 720}},
        WindowCase{"CentreAtTwiceTheDensity", {270, 480}, {540, 960}, {1080, 1920}, {540, 960}},
        WindowCase{
            "NearTheBottomAtTwiceTheDensity", {100, 900}, {540, 960}, {1080, 1920}, {200, 120}},
        WindowCase{"OffTheWindow", {-10, 1000}, {540, 960}, {1080, 1920}, {-20, -80}}),
    test::ByName());

TEST(PointerCoordinates, RefusesSizesBelowOnePixel) {
    LogCapture log;
    EXPECT_THAT(windowPointToPixels({5, 5}, {0, 960}, {540, 960}), IsNear(Vector2(0, 0), 1e-3f));
    EXPECT_THAT(windowPointToPixels({5, 5}, {540, 960}, {540, 0.5f}), IsNear(Vector2(0, 0), 1e-3f));
    EXPECT_THAT(windowFractionToPixels({0.5f, 0.5f}, {-1, 960}), IsNear(Vector2(0, 0), 1e-3f));
    EXPECT_EQ(log.errors().size(), 3u);
}

}  // namespace
}  // namespace tenpin
