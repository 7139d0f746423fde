// The frame-rate label: frames counted over half-second windows of real time, shown as
// "FPS:" with two decimals on every physics step, nothing before the first window ends.
#include "presentation/ShowFPS.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

struct FpsCase {
    float frameSeconds;
    int frames;  // past the second window, the first full one after start
    const char* shown;
};

class ShowFPSTest : public ::testing::TestWithParam<FpsCase> {
  protected:
    ShowFPSTest() : object(rt.createScene("t").createObject("FPS")) {
        label = object.addComponent<Text>();
        fps = object.addComponent<ShowFPS>();
    }
    Runtime rt;  // headless: real time is the sum of the frame times
    GameObject& object;
    Text* label = nullptr;
    ShowFPS* fps = nullptr;
};

TEST_P(ShowFPSTest, ShowsTheRateOfTheLastWindow) {
    const FpsCase& c = GetParam();
    rt.runFrames(c.frames, c.frameSeconds);
    EXPECT_EQ(label->text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ShowFPSTest,
                         ::testing::Values(FpsCase{1.0f / 60.0f, 72, "FPS:60.00"},
                                           FpsCase{1.0f / 30.0f, 36, "FPS:30.00"},
                                           FpsCase{0.08f, 18, "FPS:12.50"}),
                         [](const ::testing::TestParamInfo<FpsCase>& c) {
                             return "Shows" + test::nameOf(std::string_view(c.param.shown));
                         });

TEST_F(ShowFPSTest, ShowsZeroUntilTheFirstWindowHasPassed) {
    rt.runFrames(17, 0.03f);  // the window began at start, in the first frame, at 0.03 s
    EXPECT_EQ(label->text(), "FPS:0.00");
    EXPECT_EQ(fps->_frames, 17);
    rt.runFrames(3, 0.03f);  // closed at 0.54 s: 18 frames, the first one included, in 0.51 s
    EXPECT_EQ(label->text(), "FPS:35.29");
}

TEST_F(ShowFPSTest, AStallLowersTheNextWindowsRate) {
    rt.runFrames(31);        // the first window: 60 per second
    rt.runFrames(1, 0.46f);  // one long frame
    rt.runFrames(3);         // closes the window: 4 frames in 0.46 + 3/60 s
    EXPECT_NEAR(fps->_fps, 4.0f / (0.46f + 3.0f / 60.0f), 1e-3f);
    rt.runFrames(2);
    EXPECT_EQ(label->text(), "FPS:7.84");
}

TEST(ShowFPSWithoutLabel, StillMeasuresAndWritesNothing) {
    Runtime rt;
    GameObject& object = rt.createScene("t").createObject("FPS");
    auto* fps = object.addComponent<ShowFPS>();
    rt.runFrames(72);
    EXPECT_EQ(fps->FPSText, nullptr);
    EXPECT_NEAR(fps->_fps, 60.0f, 0.01f);
}

}  // namespace
}  // namespace tenpin
