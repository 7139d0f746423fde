// The process-wide generator: ranges, determinism and scripted draws.
#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace tenpin {
namespace {

// Draws from the static Random and checks repeatability, bounds and scripted results. The
// generator's state is shared by the whole process, so each test seeds it before drawing, and the
// scripted test leaves no scripted value behind for later draws.
TEST(Random, SameSeedSameSequence) {
    Random::seed(42);
    std::vector<float> a;
    for (int i = 0; i < 100; ++i) {
        a.push_back(Random::range(0.0f, 1.0f));
    }
    Random::seed(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::range(0.0f, 1.0f), a[i]);
    }
}

TEST(Random, IntegerRangeExcludesItsUpperEndAndCoversTheRest) {
    Random::seed(1);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        const int v = Random::range(2, 7);
        // These are ASSERTs because v - 2 indexes seen, and a value outside 2 to 6 would write
        // past the vector.
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 7);
        ++seen[static_cast<size_t>(v - 2)];
    }
    for (int count : seen) {
        // 5000 draws over five values average 1000 each; the fixed seed makes the counts
        // repeatable.
        EXPECT_GT(count, 800);
    }
    EXPECT_EQ(Random::range(3, 3), 3);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random::seed(7);
    // Both start beyond the opposite end, so the first draw replaces them.
    float lo = 10.0f, hi = -10.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::range(-1.0f, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    // About 100 of the 20000 draws should fall in each outer 0.01.
    EXPECT_LT(lo, -0.99f);
    EXPECT_GT(hi, 0.99f);
}

TEST(Random, ScriptedDrawsComeFirstAndInOrder) {
    Random::seed(3);
    // One queue serves every kind of draw, and an entry is the result itself: range(0, 10) returns
    // the 4 unscaled.
    Random::script({0.9, 4, 0.25});
    EXPECT_FLOAT_EQ(Random::value(), 0.9f);
    EXPECT_EQ(Random::range(0, 10), 4);
    EXPECT_FLOAT_EQ(Random::range(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(Random::scriptedLeft(), 0u);
    Random::script({1.0});
    Random::clearScript();
    EXPECT_EQ(Random::scriptedLeft(), 0u);
}

}  // namespace
}  // namespace tenpin
