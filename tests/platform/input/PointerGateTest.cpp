// The gate between the pointer device and the game: open, the events pass; held (a full-screen
// ad up), a press goes to the diversion for the whole of it; a press the game holds when the
// hold begins is let go and the rest of it goes nowhere.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/PointerGate.h"
#include "platform/input/ScriptedPointer.h"

namespace tenpin {
namespace {

using Type = PointerEvent::Type;

class PointerGateTest : public ::testing::Test {
  protected:
    // Polls once (one frame) and returns what reached the game.
    std::vector<PointerEvent> frame() {
        std::vector<PointerEvent> out;
        gate.poll(out);
        return out;
    }
    // Every frame until the script runs out: the events the game got, in order.
    std::vector<PointerEvent> rest() {
        std::vector<PointerEvent> all;
        while (device.framesLeft() > 0) {
            for (const PointerEvent& e : frame()) {
                all.push_back(e);
            }
        }
        return all;
    }
    static std::vector<Type> types(const std::vector<PointerEvent>& events) {
        std::vector<Type> t;
        for (const PointerEvent& e : events) {
            t.push_back(e.type);
        }
        return t;
    }

    ScriptedPointer device;
    bool held = false;
    std::vector<PointerEvent> diverted;
    PointerGate gate{device, [this] { return held; },
                     [this](const PointerEvent& e) { diverted.push_back(e); }};
};

TEST_F(PointerGateTest, OpenItPassesEveryEventToTheGame) {
    device.press({10, 20}).moveTo({10, 200}, 3).release();
    const std::vector<PointerEvent> got = rest();
    EXPECT_EQ(types(got),
              (std::vector<Type>{Type::Down, Type::Move, Type::Move, Type::Move, Type::Up}));
    EXPECT_EQ(got.back().position, Vector2(10, 200));
    EXPECT_TRUE(diverted.empty());
}

TEST_F(PointerGateTest, HeldAWholeSwipeGoesToTheDiversionEvenIfTheHoldEndsMidway) {
    held = true;
    device.press({100, 100}).moveTo({100, 300}, 2);
    EXPECT_TRUE(rest().empty());
    held = false;  // the ad closes while the finger is still down
    device.moveTo({100, 400}, 1).release();
    EXPECT_TRUE(rest().empty()) << "the press began on the ad and stays the ad's";
    EXPECT_EQ(types(diverted),
              (std::vector<Type>{Type::Down, Type::Move, Type::Move, Type::Move, Type::Up}));

    // The next press is the game's again.
    device.tap({5, 5});
    EXPECT_EQ(types(rest()), (std::vector<Type>{Type::Down, Type::Up}));
    EXPECT_EQ(diverted.size(), 5u);
}

TEST_F(PointerGateTest, AGamePressIsLetGoWhereItWasWhenTheHoldBeginsAndTheRestIsDropped) {
    device.press({50, 60}).moveTo({50, 160}, 1);
    EXPECT_EQ(types(rest()), (std::vector<Type>{Type::Down, Type::Move}));
    held = true;
    device.moveTo({50, 260}, 2).release();
    const std::vector<PointerEvent> got = rest();
    ASSERT_EQ(types(got), (std::vector<Type>{Type::Up}));
    EXPECT_EQ(got.front().position, Vector2(50, 160)) << "let go where the game last saw it";
    EXPECT_TRUE(diverted.empty()) << "the ad gets no release without its press";

    // Still held: the next press is the ad's.
    device.tap({7, 8});
    EXPECT_TRUE(rest().empty());
    EXPECT_EQ(types(diverted), (std::vector<Type>{Type::Down, Type::Up}));
}

// A position that is not a number stops at the gate: the game and the ad see the event's edge
// at the last position that was one, so nothing downstream ever holds a NaN.
TEST(PointerGateEdgeTest, PositionsThatAreNotFiniteAreRefusedAndTheEdgesKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Frame {
        bool held;
        std::vector<PointerEvent> events;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        std::vector<PointerEvent> game;
        std::vector<PointerEvent> diverted;
    };
    const Case cases[] = {
        {"a drag through positions that are not numbers",
         {{false,
           {{Type::Down, {10, 20}},
            {Type::Move, {nan, 5}},
            {Type::Move, {30, inf}},
            {Type::Up, {-inf, nan}}}}},
         {{Type::Down, {10, 20}},
          {Type::Move, {10, 20}},
          {Type::Move, {10, 20}},
          {Type::Up, {10, 20}}},
         {}},
        {"an ad's tap at NaN",
         {{true, {{Type::Move, {40, 50}}, {Type::Down, {nan, nan}}, {Type::Up, {nan, 1}}}}},
         {},
         {{Type::Move, {40, 50}}, {Type::Down, {40, 50}}, {Type::Up, {40, 50}}}},
        {"a hold beginning while the game's press was last seen at NaN",
         {{false, {{Type::Down, {70, 80}}, {Type::Move, {inf, inf}}}}, {true, {}}},
         {{Type::Down, {70, 80}}, {Type::Move, {70, 80}}, {Type::Up, {70, 80}}},
         {}},
        {"a first position that is not a number",
         {{false, {{Type::Down, {nan, 3}}, {Type::Up, {nan, 3}}}}},
         {{Type::Down, {0, 0}}, {Type::Up, {0, 0}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPointer device;
        bool held = false;
        std::vector<PointerEvent> diverted;
        PointerGate gate{device, [&held] { return held; },
                         [&diverted](const PointerEvent& e) { diverted.push_back(e); }};
        LogCapture log;
        std::vector<PointerEvent> game;
        for (const Frame& f : c.frames) {
            device.frame(f.events);
            held = f.held;
            gate.poll(game);
        }
        const auto same = [](const std::vector<PointerEvent>& got,
                             const std::vector<PointerEvent>& want) {
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].type, want[i].type) << "event " << i;
                EXPECT_EQ(got[i].position, want[i].position) << "event " << i;
            }
        };
        same(game, c.game);
        same(diverted, c.diverted);
        EXPECT_EQ(log.errors().size(), 1u) << "the first refusal is logged, once";
    }
}

}  // namespace
}  // namespace tenpin
