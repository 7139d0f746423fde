// The fixed-step loop: steps per frame, the cap, time as components see it.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/support/CaseName.h"
#include "tests/support/ExpectedErrors.h"

namespace tenpin {
namespace {

// Feeds chosen frame times to a fresh Runtime and checks how many 0.02 s steps each frame takes,
// then what the static Time reports. Frame time, multiplied by the time scale, adds up until it
// covers whole steps; the remainder carries over to the next frame. Bad scales and frame times are
// refused with a logged error and leave the clock as it was.
struct StepsCase {
    float frameTime;
    int steps;
};

class StepsPerFrame : public ::testing::TestWithParam<StepsCase> {};

TEST_P(StepsPerFrame, FirstFrameRunsTheExpectedNumberOfSteps) {
    Runtime rt;
    rt.frame(GetParam().frameTime);
    EXPECT_EQ(rt.stepsInLastFrame(), GetParam().steps);
}

// The first values sit 0.001 s either side of one step. 0.04f is slightly under 0.04 once widened
// to double, so it shows that rounding does not cost the second step. 0.5 s holds 25 steps and
// meets the cap of 5.
INSTANTIATE_TEST_SUITE_P(Loop, StepsPerFrame,
                         ::testing::Values(StepsCase{0.0f, 0}, StepsCase{0.019f, 0},
                                           StepsCase{0.021f, 1}, StepsCase{0.04f, 2},
                                           StepsCase{0.5f, 5}),
                         [](const ::testing::TestParamInfo<StepsCase>& c) {
                             return "Frame" + test::nameOf(c.param.frameTime) + "sRuns" +
                                    std::to_string(c.param.steps);
                         });

TEST(Loop, ShortFramesAccumulateIntoSteps) {
    Runtime rt;
    rt.frame(0.019f);
    EXPECT_EQ(rt.stepsInLastFrame(), 0);
    // 0.019 + 0.019 = 0.038 s, which covers one step and leaves 0.018 s.
    rt.frame(0.019f);
    EXPECT_EQ(rt.stepsInLastFrame(), 1);
}

TEST(Loop, SixtyFramesPerSecondMakeFiftyStepsPerSecond) {
    Runtime rt;
    rt.runFrames(600);
    EXPECT_EQ(rt.stepCount(), 500);
    EXPECT_NEAR(Time::time(), 10.0, 1e-4);
}

TEST(Loop, AStallDropsTheExcessInsteadOfCatchingUp) {
    Runtime rt;
    rt.frame(0.5f);
    EXPECT_EQ(rt.stepsInLastFrame(), 5);
    // A frame of zero length adds no time, so a step here could come only from a kept backlog.
    rt.frame(0.0f);
    EXPECT_EQ(rt.stepsInLastFrame(), 0) << "the 0.4 s beyond the cap is not owed later";
}

TEST(Loop, TimeScaleSlowsTheSteps) {
    Runtime rt;
    Time::setTimeScale(0.5f);
    // 60 frames of 1/60 s at half speed make 0.5 s of game time, and 0.5 / 0.02 = 25 steps.
    rt.runFrames(60);
    EXPECT_EQ(rt.stepCount(), 25);
    {
        test::ExpectedErrors refused{"Time::setTimeScale: refused a scale"};
        Time::setTimeScale(-1.0f);
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST(Loop, DeltaTimeIsTheStepInsideAStepAndTheFrameTimeOutside) {
    struct Sampler : Component {
        float inStep = -1.0f, inFrame = -1.0f;
        double stepTime = -1.0;
        void fixedUpdate() override {
            inStep = Time::deltaTime();
            stepTime = Time::time();
        }
        void update() override { inFrame = Time::deltaTime(); }
    };
    Runtime rt;
    auto* s = rt.createScene("t").createObject("s").addComponent<Sampler>();
    // 0.05 s gives two steps with 0.01 s left over, so stepTime keeps the second step's 0.04 and
    // not the frame's 0.05.
    rt.frame(0.05f);
    EXPECT_FLOAT_EQ(s->inStep, 0.02f);
    EXPECT_NEAR(s->stepTime, 0.04, 1e-9);
    EXPECT_FLOAT_EQ(s->inFrame, 0.05f);
}

TEST(Loop, RefusesABadFrameTime) {
    Runtime rt;
    {
        test::ExpectedErrors refused{"Runtime::frame: refused a frame time"};
        rt.frame(-1.0f);
        // NaN compares false with everything, so a plain "less than zero" test would let it
        // through.
        rt.frame(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(refused.log().errors().size(), 2u);
    }
    EXPECT_EQ(rt.stepCount(), 0);
    EXPECT_EQ(Time::time(), 0.0);
}

}  // namespace
}  // namespace tenpin
