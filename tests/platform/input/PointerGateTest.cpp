// The gate between the pointer device and the game: open, the events pass; held (a full-screen
// ad up), a press goes to the diversion for the whole of it; a press the game holds when the
// hold begins is let go and the rest of it goes nowhere.
#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace tenpin
