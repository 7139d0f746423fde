// The pointer as components read it: edges latched once per frame, quick taps split over two
// frames, positions clamped to the drawable, attaching and detaching sources.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedPointer.h"
#include "tests/support/CaseName.h"
#include "tests/support/Near.h"

namespace tenpin {
namespace {

using test::IsNear;

using Type = PointerEvent::Type;

// What Input shows in one frame: "D" went down, "H" is down, "U" went up; "-" for none.
std::string observe() {
    std::string s;
    // The down edge and the held state are reported together, so the frame of a press reads "DH",
    // while the frame of a release reads "U" alone.
    s += Input::getPointerDown() ? "D" : "";
    s += Input::getPointer() ? "H" : "";
    s += Input::getPointerUp() ? "U" : "";
    return s.empty() ? "-" : s;
}

// A source that counts its polls and forwards them to a script.
class CountingSource : public PointerSource {
  public:
    void poll(std::vector<PointerEvent>& events) override {
        ++polls;
        script.poll(events);
    }
    ScriptedPointer script;
    int polls = 0;
};

class InputFixture : public ::testing::Test {
  protected:
    InputFixture() { Input::attach(rt, pointer); }
    ~InputFixture() override {
        // Runs before the members are destroyed, so Input lets go of pointer and rt while both
        // still exist.
        Input::detach();
        // The screen size is static too; this undoes the change made by the clamp test.
        Screen::setSize(1080, 1920);
    }
    // Runs frames and returns what each one showed.
    std::vector<std::string> run(int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            rt.frame(1.0f / 60.0f);
            seen.push_back(observe());
        }
        return seen;
    }
    Runtime rt;
    ScriptedPointer pointer;
};

// ---- edges ----------------------------------------------------------------------------------

struct EdgeCase {
    // Becomes the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(ScriptedPointer&)> script;
    std::vector<std::string> frames;  // what each frame shows, as observe() spells it
};

// InputFixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class InputEdges : public InputFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(InputEdges, AreSeenAtMostOncePerFrameInOrder) {
    GetParam().script(pointer);
    // The number of frames to run is the length of the expected list, so a trailing "-" checks
    // that the pointer settles and no edge is repeated.
    EXPECT_EQ(run(static_cast<int>(GetParam().frames.size())), GetParam().frames);
}

const Vector2 kA{100.0f, 200.0f};

// At most one edge is shown per frame and the rest wait. With tap, tap, the first release is still
// queued when the second tap is polled, so two scripted frames spread over four: down, up, down,
// up.
INSTANTIATE_TEST_SUITE_P(
    Input, InputEdges,
    ::testing::Values(
        EdgeCase{"PressHoldRelease",
                 [](ScriptedPointer& p) { p.press(kA).hold(2).release(); },
                 {"DH", "H", "H", "U", "-"}},
        EdgeCase{"TapQuickerThanAFrameIsDownThenUpNextFrame",
                 [](ScriptedPointer& p) { p.tap(kA); },
                 {"DH", "U", "-"}},
        EdgeCase{"TwoTapsInOneFrameTakeFourFrames",
                 [](ScriptedPointer& p) {
                     // Four edges arrive in a single poll and take four frames to come out.
                     p.frame({{Type::Down, kA}, {Type::Up, kA}, {Type::Down, kA}, {Type::Up, kA}});
                 },
                 {"DH", "U", "DH", "U", "-"}},
        EdgeCase{"TapsOnConsecutiveFramesAreAllSeen",
                 [](ScriptedPointer& p) { p.tap(kA).tap(kA); },
                 {"DH", "U", "DH", "U", "-"}},
        EdgeCase{"ReleaseAndPressInOneFrame",
                 [](ScriptedPointer& p) {
                     // The release is shown in frame 2 and the press queued behind it in frame 3.
                     p.press(kA).frame({{Type::Up, kA}, {Type::Down, kA}});
                 },
                 {"DH", "U", "DH", "H"}},
        EdgeCase{"ARepeatedDownIsNoNewEdge",
                 [](ScriptedPointer& p) {
                     // The pointer is already down, so the second Down changes nothing and the
                     // frame reads as held.
                     p.frame({{Type::Down, kA}}).frame({{Type::Down, kA}});
                 },
                 {"DH", "H", "H"}},
        EdgeCase{"AnUpWhileUpIsNoEdge",
                 [](ScriptedPointer& p) {
                     p.frame({{Type::Up, kA}, {Type::Move, kA}});
                 },
                 {"-", "-"}},
        EdgeCase{"AHeldPointerStaysHeldAfterTheScriptEnds",
                 [](ScriptedPointer& p) { p.press(kA); },
                 {"DH", "H", "H", "H"}}),
    [](const ::testing::TestParamInfo<EdgeCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST_F(InputFixture, EveryComponentSeesTheSamePointerForTheWholeFrame) {
    struct Recorder : Component {
        std::vector<std::string> seen;
        void fixedUpdate() override { seen.push_back("step " + observe()); }
        void update() override { seen.push_back("frame " + observe()); }
    };
    auto* rec = rt.createScene("t").createObject("r").addComponent<Recorder>();
    pointer.tap(kA);
    // Two steps and one update all read "DH": reading an edge does not use it up. The release
    // waits for the next frame, where the step and the update both see it.
    rt.frame(0.04f);  // two physics steps
    rt.frame(0.02f);
    EXPECT_EQ(rec->seen,
              (std::vector<std::string>{"step DH", "step DH", "frame DH", "step U", "frame U"}));
}

TEST_F(InputFixture, EventsAddedDuringAFrameAreSeenTheNextFrame) {
    struct Presser : Component {
        ScriptedPointer* script = nullptr;
        std::string seenWhenPressing;
        void update() override {
            // Makes the press happen once, in the first update.
            if (seenWhenPressing.empty()) {
                script->press(kA);
                // Read straight after the press and still "-", because the state was fixed at the
                // start of the frame.
                seenWhenPressing = observe();
            }
        }
    };
    auto* presser = rt.createScene("t").createObject("p").addComponent<Presser>();
    presser->script = &pointer;
    EXPECT_EQ(run(2), (std::vector<std::string>{"-", "DH"}));
    EXPECT_EQ(presser->seenWhenPressing, "-");
}

TEST_F(InputFixture, ASourceFarAheadOfTheFramesLosesItsOldestEventsButStaysConsistent) {
    std::vector<PointerEvent> burst;
    // 300 events in one poll exceed the backlog of 256, so the oldest 44 are dropped. 44 is even,
    // so what remains starts with a Down and matches a pointer that is up.
    for (int i = 0; i < 150; ++i) {
        burst.push_back({Type::Down, kA});
        burst.push_back({Type::Up, kA});
    }
    pointer.frame(burst);
    LogCapture log;
    const std::vector<std::string> seen = run(300);
    // The overflow is reported once, not once per lost event.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("far ahead"));
    // One edge per frame, alternating, until the backlog of 256 events is used up.
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(seen[static_cast<size_t>(i)], i % 2 == 0 ? "DH" : "U") << "frame " << i;
    }
    // The backlog lasts 256 of the 300 frames; the others show nothing.
    EXPECT_EQ(seen.back(), "-");
}

// ---- positions ------------------------------------------------------------------------------

TEST_F(InputFixture, PositionFollowsADragAndStaysWhereThePointerWasReleased) {
    // From (100, 100) to (500, 900) in 4 frames is a move of (100, 200) per frame. The press, four
    // moves, the release and one hold fill the seven frames.
    pointer.press({100, 100}).moveTo({500, 900}, 4).release().hold(1);
    std::vector<Vector2> seen;
    for (int i = 0; i < 7; ++i) {
        rt.frame(1.0f / 60.0f);
        seen.push_back(Input::pointerPosition());
    }
    const std::vector<Vector2> expected{{100, 100}, {200, 300}, {300, 500}, {400, 700},
                                        {500, 900}, {500, 900}, {500, 900}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_THAT(seen[i], IsNear(expected[i], 1e-4f));
    }
}

TEST_F(InputFixture, AStalledFrameReadsAWholeDragAsAPressADragAndARelease) {
    // Everything between two frames: the press is seen where it went down, the moves on the
    // next frame, the release on the one after.
    pointer.frame({{Type::Move, {1, 2}},
                   {Type::Down, {10, 20}},
                   {Type::Move, {30, 40}},
                   {Type::Move, {35, 45}},
                   {Type::Up, {50, 60}},
                   {Type::Move, {70, 80}}});
    // The move before the press is taken in the same frame and overwritten by the press position;
    // reading stops at the press.
    rt.frame(1.0f / 60.0f);
    EXPECT_TRUE(Input::getPointerDown());
    EXPECT_THAT(Input::pointerPosition(), IsNear(Vector2(10, 20), 1e-4f));
    // Both moves are merged and the last one wins. The release behind them is held back, so that
    // the drag is seen while the pointer is still down.
    rt.frame(1.0f / 60.0f);
    EXPECT_TRUE(Input::getPointer());
    EXPECT_FALSE(Input::getPointerDown() || Input::getPointerUp());
    EXPECT_THAT(Input::pointerPosition(), IsNear(Vector2(35, 45), 1e-4f));
    rt.frame(1.0f / 60.0f);
    EXPECT_TRUE(Input::getPointerUp());
    EXPECT_THAT(Input::pointerPosition(), IsNear(Vector2(50, 60), 1e-4f));
    // The move after the release had to wait for its own frame, so the release was seen at (50,
    // 60) and not at (70, 80).
    rt.frame(1.0f / 60.0f);
    EXPECT_FALSE(Input::getPointer() || Input::getPointerUp());
    EXPECT_THAT(Input::pointerPosition(), IsNear(Vector2(70, 80), 1e-4f));
}

TEST_F(InputFixture, AReleaseWithNoMoveBeforeItInItsFrameIsSeenAtOnce) {
    // The release is alone in its frame, so no drag has to be shown first and it appears in frame
    // 2 without delay.
    pointer.press({10, 20}).frame({{Type::Up, {10, 20}}});
    rt.frame(1.0f / 60.0f);
    rt.frame(1.0f / 60.0f);
    EXPECT_TRUE(Input::getPointerUp());
}

struct ClampCase {
    Vector2 in;
    Vector2 out;
};

class InputClamp : public InputFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(InputClamp, PositionsAreClampedToTheDrawable) {
    // Set before the press is polled, so the limits in force are 540 and 960.
    Screen::setSize(540, 960);
    pointer.press(GetParam().in);
    rt.frame(1.0f / 60.0f);
    EXPECT_THAT(Input::pointerPosition(), IsNear(GetParam().out, 1e-4f));
}

// Both ends are inclusive: (540, 960) is kept. 1e30 is huge but finite, so it is clamped to the
// edge and not refused as NaN or infinity would be.
INSTANTIATE_TEST_SUITE_P(
    Input, InputClamp,
    ::testing::Values(ClampCase{{270, 480}, {270, 480}}, ClampCase{{-50, 100}, {0, 100}},
                      ClampCase{{600, 100}, {540, 100}}, ClampCase{{10, -5}, {10, 0}},
                      ClampCase{{10, 5000}, {10, 960}}, ClampCase{{540, 960}, {540, 960}},
                      ClampCase{{-1e30f, 1e30f}, {0, 960}}),
    [](const ::testing::TestParamInfo<ClampCase>& c) {
        // Names a case by its input and either "Kept" or the clamped result.
        return test::nameOf(c.param.in) +
               (c.param.in == c.param.out ? "Kept" : "To" + test::nameOf(c.param.out));
    });

TEST_F(InputFixture, APositionThatIsNotFiniteIsRefusedButItsEdgeCounts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Three scripted frames: a good move, a press whose x is NaN, and a move that is not finite.
    pointer.frame({{Type::Move, {10, 20}}}).press({nan, 5}).moveTo({inf, 0}, 1);
    LogCapture log;
    rt.frame(1.0f / 60.0f);
    rt.frame(1.0f / 60.0f);
    EXPECT_TRUE(Input::getPointerDown());
    // The whole position is refused, including its valid y of 5, so the last good one stays while
    // the press still counts.
    EXPECT_THAT(Input::pointerPosition(), IsNear(Vector2(10, 20), 1e-4f));
    rt.frame(1.0f / 60.0f);
    EXPECT_THAT(Input::pointerPosition(), IsNear(Vector2(10, 20), 1e-4f));
    EXPECT_TRUE(Input::getPointer());
    // One error for each refused position.
    EXPECT_EQ(log.errors().size(), 2u);
}

// ---- attaching ------------------------------------------------------------------------------

TEST_F(InputFixture, TheSourceIsPolledOncePerFrameAtTheFrameStart) {
    CountingSource counting;
    Input::attach(rt, counting);
    rt.runFrames(3);
    // Equal to the number of frames, so attaching does not poll by itself.
    EXPECT_EQ(counting.polls, 3);
}

TEST_F(InputFixture, ALaterAttachReplacesTheSourceAndResetsThePointer) {
    // Six scripted frames; the one run below leaves five.
    pointer.press({300, 400}).hold(5);
    rt.frame(1.0f / 60.0f);
    ASSERT_TRUE(Input::getPointer());
    ScriptedPointer other;
    other.hold(3);
    Input::attach(rt, other);
    // Read before another frame runs: the held pointer is dropped without showing an up edge.
    EXPECT_EQ(observe(), "-");
    EXPECT_THAT(Input::pointerPosition(), IsNear(Vector2(0, 0), 1e-4f));
    rt.runFrames(2);
    EXPECT_EQ(pointer.framesLeft(), 5) << "the replaced source is no longer polled";
    // Two of the three holds were polled by the two frames.
    EXPECT_EQ(other.framesLeft(), 1);
}

TEST_F(InputFixture, AttachingToAnotherRuntimeLeavesTheFirstOnesFramesIdle) {
    pointer.hold(4);
    {
        Runtime second;
        ScriptedPointer other;
        other.tap(kA);
        Input::attach(second, other);
        // Input now follows the second runtime, so a frame of the first polls neither script.
        rt.frame(1.0f / 60.0f);
        EXPECT_EQ(pointer.framesLeft(), 4);
        EXPECT_EQ(other.framesLeft(), 1);
        second.frame(1.0f / 60.0f);
        EXPECT_EQ(observe(), "DH");
        // Must come before the block ends, because second and other are destroyed there; the
        // fixture's own detach then finds nothing attached.
        Input::detach();
    }
}

TEST_F(InputFixture, DetachStopsPollingAndResetsThePointer) {
    pointer.press({300, 400}).hold(3);
    rt.frame(1.0f / 60.0f);
    ASSERT_EQ(observe(), "DH");
    Input::detach();
    // As with a new attach, the press disappears without an up edge, and the position returns to
    // the origin.
    EXPECT_EQ(observe(), "-");
    EXPECT_THAT(Input::pointerPosition(), IsNear(Vector2(0, 0), 1e-4f));
    rt.runFrames(2);
    // The press used one scripted frame; the three holds stay unread because frames no longer poll
    // the script.
    EXPECT_EQ(pointer.framesLeft(), 3);
    EXPECT_EQ(observe(), "-");
}

}  // namespace
}  // namespace tenpin
