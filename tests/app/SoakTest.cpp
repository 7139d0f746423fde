// The soak's memory figure: the least-squares slope of the resident memory at each game's end.
#include <gtest/gtest.h>

#include <vector>

#include "app/SoakCommand.h"

namespace tenpin {
namespace {

TEST(SoakSlope, IsTheLeastSquaresSlopeOfTheValuesAgainstTheirIndex) {
    const struct {
        const char* label;
        std::vector<double> values;
        double slope;
    } kCases[] = {
        {"none", {}, 0.0},
        {"one game", {5000.0}, 0.0},
        {"flat", {900.0, 900.0, 900.0, 900.0}, 0.0},
        {"steady growth", {100.0, 150.0, 200.0, 250.0}, 50.0},
        // One high game in the middle of flat ones does not tilt the fit.
        {"one jump", {1000.0, 1000.0, 1600.0, 1000.0, 1000.0}, 0.0},
        {"noise round a rise", {0.0, 12.0, 18.0, 30.0}, 9.6},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(app::leastSquaresSlope(c.values), c.slope, 1e-9);
    }
}

}  // namespace
}  // namespace tenpin
