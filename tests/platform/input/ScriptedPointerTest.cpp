// The scripted pointer: one scripted frame per poll, the chaining helpers and their refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/ScriptedPointer.h"

namespace tenpin {
namespace {

using Type = PointerEvent::Type;

// Scripts are written with the chaining helpers and read back through this one-poll helper, which
// starts from an empty list so that a test sees a single frame's events. Two states are checked:
// the frames still waiting to be polled, and the position and pressed flag the script has reached
// as written, which move on before any poll. The table-driven part puts a script in some state,
// makes one call it must refuse, and expects an unchanged frame count and one logged error.
std::vector<PointerEvent> pollOnce(ScriptedPointer& p) {
    std::vector<PointerEvent> events;
    p.poll(events);
    return events;
}

TEST(ScriptedPointer, HandsOutOneScriptedFramePerPollThenNothing) {
    ScriptedPointer p;
    p.tap({5, 6}).hold(1).press({7, 8});
    // The tap puts its down and up in a single frame, the hold adds one empty frame and the press
    // one more: 1 + 1 + 1 = 3.
    EXPECT_EQ(p.framesLeft(), 3);
    const std::vector<PointerEvent> first = pollOnce(p);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].type, Type::Down);
    EXPECT_EQ(first[1].type, Type::Up);
    EXPECT_EQ(first[1].position, Vector2(5, 6));
    EXPECT_TRUE(pollOnce(p).empty());
    const std::vector<PointerEvent> third = pollOnce(p);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].type, Type::Down);
    EXPECT_EQ(p.framesLeft(), 0);
    // Polling past the end of the script is allowed and yields no events.
    EXPECT_TRUE(pollOnce(p).empty());
}

TEST(ScriptedPointer, PollAppendsToWhatTheCallerAlreadyHolds) {
    ScriptedPointer p;
    p.press({1, 1});
    // The list starts with an event of its own, so a poll that cleared or overwrote it would show
    // in the size or in the first position.
    std::vector<PointerEvent> events{{Type::Move, {9, 9}}};
    p.poll(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].position, Vector2(9, 9));
    EXPECT_EQ(events[1].type, Type::Down);
}

TEST(ScriptedPointer, MoveToStepsEvenlyFromWhereTheScriptLeftThePointer) {
    ScriptedPointer p;
    p.press({0, 0}).moveTo({30, -60}, 3);
    // The press has a frame of its own; taking it off here leaves the three moves for the loop.
    pollOnce(p);
    std::vector<Vector2> positions;
    for (int i = 0; i < 3; ++i) {
        const std::vector<PointerEvent> e = pollOnce(p);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].type, Type::Move);
        positions.push_back(e[0].position);
    }
    // A third of the way per frame: 30 / 3 = 10 across and -60 / 3 = -20 down, with the last step
    // exactly on the target.
    EXPECT_EQ(positions, (std::vector<Vector2>{{10, -20}, {20, -40}, {30, -60}}));
    EXPECT_EQ(p.scriptPosition(), Vector2(30, -60));
    EXPECT_TRUE(p.scriptPressed());
}

TEST(ScriptedPointer, RawFramesUpdateTheScriptsState) {
    ScriptedPointer p;
    p.frame({{Type::Down, {1, 2}}, {Type::Move, {3, 4}}});
    // True before any poll, since the state follows the script as it is written and not as it is
    // played.
    EXPECT_TRUE(p.scriptPressed());
    EXPECT_EQ(p.scriptPosition(), Vector2(3, 4));
    p.release();
    EXPECT_FALSE(p.scriptPressed());
    // Two events given in one raw frame count as one frame; the release adds the second.
    EXPECT_EQ(p.framesLeft(), 2);
}

// One refusal: `setup` brings the script to the state in which the call is wrong, and `refused`
// makes that call.
struct RefusalCase {
    const char* name;
    std::function<void(ScriptedPointer&)> setup;
    std::function<void(ScriptedPointer&)> refused;
};

class ScriptedPointerRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ScriptedPointerRefusal, IsLoggedAndAddsNoFrame) {
    ScriptedPointer p;
    GetParam().setup(p);
    // Counted after the setup, which may have added frames of its own.
    const int before = p.framesLeft();
    // Capturing starts after the setup too, so the one error expected below belongs to the refused
    // call.
    LogCapture log;
    GetParam().refused(p);
    EXPECT_EQ(p.framesLeft(), before);
    EXPECT_EQ(log.errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ScriptedPointer, ScriptedPointerRefusal,
                         ::testing::Values(RefusalCase{"PressWhileDown",
                                                       [](ScriptedPointer& p) {
                                                           p.press({1, 1});
                                                       },
                                                       [](ScriptedPointer& p) {
                                                           p.press({2, 2});
                                                       }},
                                           RefusalCase{"TapWhileDown",
                                                       [](ScriptedPointer& p) {
                                                           p.press({1, 1});
                                                       },
                                                       [](ScriptedPointer& p) {
                                                           p.tap({2, 2});
                                                       }},
                                           RefusalCase{"ReleaseWhileUp", [](ScriptedPointer&) {},
                                                       [](ScriptedPointer& p) { p.release(); }},
                                           RefusalCase{"ReleaseAfterARelease",
                                                       [](ScriptedPointer& p) {
                                                           // Leaves the pointer up again after a full press,
                                                           // unlike the case above, where it was never down.
                                                           p.press({1, 1}).release();
                                                       },
                                                       [](ScriptedPointer& p) { p.release(); }},
                                           RefusalCase{"MoveInNoFrames", [](ScriptedPointer&) {},
                                                       [](ScriptedPointer& p) {
                                                           p.moveTo({5, 5}, 0);
                                                       }},
                                           RefusalCase{"HoldANegativeNumberOfFrames",
                                                       [](ScriptedPointer&) {},
                                                       [](ScriptedPointer& p) { p.hold(-1); }}),
                         [](const ::testing::TestParamInfo<RefusalCase>& testInfo) {
                             // The name becomes part of the test's name, so it must be unique in
                             // this table and made of letters and digits.
                             return std::string(testInfo.param.name);
                         });

}  // namespace
}  // namespace tenpin
