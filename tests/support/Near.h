/*
 * IsNear picks a NearMatcher for the argument's vector type, holding its own copy of the expected
 * value. The assertion calls MatchAndExplain for the verdict and the Describe methods for the
 * failure message, and all three write vectors through print.
 */
#pragma once
// A matcher for vectors near an expected one, component by component:
//   EXPECT_THAT(t.position(), IsNear(Vector3(0, 1, 0), 1e-5f));
// Its messages print the components themselves: gtest would print a vector as raw bytes.
#include <cmath>
#include <ostream>

#include <gmock/gmock.h>

#include "platform/core/Math.h"

namespace tenpin::test {

template <typename Vec>
class NearMatcher {
  public:
    using is_gtest_matcher = void;

    NearMatcher(const Vec& expected, float tolerance)
        : expected_(expected), tolerance_(tolerance) {}

    bool MatchAndExplain(const Vec& actual, std::ostream* listener) const {
        bool near = true;
        for (int i = 0; i < Vec::length(); ++i) {
            // The bound is inclusive and applies to each component, not to the distance: with
            // tolerance 1, (1, 1, 0) is near (0, 0, 0). A NaN component never matches.
            near = near && std::fabs(actual[i] - expected_[i]) <= tolerance_;
        }
        // The listener is null when only the verdict is wanted.
        if (listener != nullptr) {
            *listener << "which is ";
            print(actual, *listener);
        }
        return near;
    }
    void DescribeTo(std::ostream* os) const {
        *os << "is within " << tolerance_ << " of ";
        print(expected_, *os);
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "is not within " << tolerance_ << " of ";
        print(expected_, *os);
    }

  private:
    static void print(const Vec& v, std::ostream& os) {
        os << "(";
        for (int i = 0; i < Vec::length(); ++i) {
            os << (i > 0 ? ", " : "") << v[i];
        }
        os << ")";
    }

    Vec expected_;
    float tolerance_;
};

inline NearMatcher<Vector2> IsNear(const Vector2& expected, float tolerance) {
    return {expected, tolerance};
}
inline NearMatcher<Vector3> IsNear(const Vector3& expected, float tolerance) {
    return {expected, tolerance};
}

}  // namespace tenpin::test
