// The game in a real window: the binary draws the game scene under Xvfb (started here on a free
// display) and with SDL's offscreen driver, and the pictures show the lane and the ball where
// the camera's projection puts it, first at rest and then rolling during a simulated throw.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "platform/render/Bitmap.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Xvfb.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;
using test::Xvfb;

struct Shot {
    int status = -1;
    std::string output;
    Bitmap picture;
    int ballX = -1, ballY = -1, ballRadius = 0;
};

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Mean colour of the pixels whose distance from (cx, cy) lies in [from, to).
Rgb meanIn(const Bitmap& p, int cx, int cy, double from, double to) {
    Rgb sum;
    int n = 0;
    const int reach = static_cast<int>(std::ceil(to));
    for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (x < 0 || y < 0 || x >= p.width || y >= p.height || d < from || d >= to) {
                continue;
            }
            const std::uint8_t* px = p.pixel(x, y);
            sum.r += px[0];
            sum.g += px[1];
            sum.b += px[2];
            ++n;
        }
    }
    return n == 0 ? sum : Rgb{sum.r / n, sum.g / n, sum.b / n};
}

double distance(const Rgb& a, const Rgb& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

class GameWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { xvfb_ = test::startXvfb(); }
    static void TearDownTestSuite() { xvfb_.reset(); }

    // Runs the game binary with `args` on `driver` ("x11": the suite's Xvfb) and reads the
    // picture it writes to `name`.
    Shot run(const std::string& driver, const std::string& args, const std::string& name) {
        Shot shot;
        const std::string png = (folder_.path() / name).string();
        // The GL driver unloads its libraries before the leak checker looks, so their leaks
        // cannot be told from the game's by library name: the game run here is not leak
        // checked (its address and undefined-behaviour checks stay on; the unit tests check the
        // game's own code for leaks).
        std::string env =
            "SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 LSAN_OPTIONS=detect_leaks=0 "
            "SDL_VIDEODRIVER=" +
            driver;
        if (driver == "x11") {
            env += " DISPLAY=" + xvfb_->display();
        }
        // The game keeps its store in the test's folder, not the user's.
        const std::string store =
            args.rfind("play", 0) == 0
                ? " --set 'dataFolder=" + (folder_.path() / "data").string() + "'"
                : "";
        const std::string command =
            env + " '" TENPIN_BINARY "' " + args + store + " --screenshot '" + png + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return shot;
        }
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            shot.output += buffer;
        }
        const int status = ::pclose(pipe);
        shot.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::smatch m;
        if (std::regex_search(
                shot.output, m,
                std::regex("ball_pixel=(-?[0-9]+),(-?[0-9]+) ball_radius=([0-9]+)"))) {
            shot.ballX = std::stoi(m[1]);
            shot.ballY = std::stoi(m[2]);
            shot.ballRadius = std::stoi(m[3]);
        }
        if (std::optional<Bitmap> picture = loadBitmapFile(png)) {
            shot.picture = std::move(*picture);
        }
        return shot;
    }

    bool needXvfb(const std::string& driver) { return driver == "x11" && xvfb_ == nullptr; }

    static std::unique_ptr<Xvfb> xvfb_;
    test::TestFolder folder_{"tenpin-window"};
};

std::unique_ptr<Xvfb> GameWindowTest::xvfb_;

// The picture has the lane in it and the ball where the projection says.
void expectLaneAndBall(const Shot& shot) {
    ASSERT_EQ(shot.status, 0) << shot.output;
    ASSERT_FALSE(shot.picture.empty()) << shot.output;
    ASSERT_GT(shot.ballRadius, 1) << shot.output;
    const Bitmap& p = shot.picture;
    ASSERT_GE(shot.ballX, 0);
    ASSERT_LT(shot.ballX, p.width);
    ASSERT_GE(shot.ballY, 0);
    ASSERT_LT(shot.ballY, p.height);
    // Not blank: many colours, light and dark.
    std::set<int> colours;
    double lo = 255, hi = 0;
    for (size_t i = 0; i < p.rgba.size(); i += 4 * 7) {
        colours.insert((p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | (p.rgba[i + 2] >> 3));
        const double lum = 0.3 * p.rgba[i] + 0.59 * p.rgba[i + 1] + 0.11 * p.rgba[i + 2];
        lo = std::min(lo, lum);
        hi = std::max(hi, lum);
    }
    EXPECT_GT(colours.size(), 300u);
    EXPECT_GT(hi - lo, 150.0);
    // The lane's wood round the ball is warm; the ball is not the lane.
    const double r = shot.ballRadius;
    const Rgb ball = meanIn(p, shot.ballX, shot.ballY, 0.0, 0.5 * r);
    const Rgb lane = meanIn(p, shot.ballX, shot.ballY, 2.2 * r, 3.2 * r);
    EXPECT_GT(lane.r, lane.b + 25.0) << "lane " << lane.r << " " << lane.g << " " << lane.b;
    EXPECT_GT(distance(ball, lane), 60.0) << "ball " << ball.r << " " << ball.g << " " << ball.b
                                          << ", lane " << lane.r << " " << lane.g << " " << lane.b;
}

class GameWindowDrivers : public GameWindowTest,
                          public ::testing::WithParamInterface<std::string> {};

TEST_P(GameWindowDrivers, TheGameSceneIsDrawnWithTheBallWhereTheCameraPutsIt) {
    if (needXvfb(GetParam())) {
        GTEST_SKIP() << "Xvfb is not installed (or no display could be started); install the "
                        "xvfb package to run the window tests";
    }
    const Shot shot = run(GetParam(), "play --frames 20", "play.png");
    EXPECT_EQ(shot.picture.width, 540);
    EXPECT_EQ(shot.picture.height, 960);
    expectLaneAndBall(shot);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GameWindowDrivers, ::testing::Values("x11", "offscreen"),
                         [](const auto& driver) {
                             return driver.param == "x11" ? std::string("X11UnderXvfb")
                                                          : std::string("Offscreen");
                         });

TEST_F(GameWindowTest, TheBallRollsUpThePictureDuringASimulatedThrow) {
    if (needXvfb("x11")) {
        GTEST_SKIP() << "Xvfb is not installed (or no display could be started); install the "
                        "xvfb package to run the window tests";
    }
    // The ball at rest on the approach in the game's own pose: the simulator's first frame
    // (`play` opens on the menu, whose camera sways).
    const Shot atRest =
        run("x11", "simulate --window --throws 1 --swipe straight --shot-frame 1", "rest.png");
    const Shot rolling = run("x11", "simulate --window --throws 1 --swipe straight", "rolling.png");
    expectLaneAndBall(atRest);
    expectLaneAndBall(rolling);
    EXPECT_LT(rolling.ballY, atRest.ballY - 100) << "down the lane is up the picture";
    EXPECT_LT(rolling.ballRadius, atRest.ballRadius) << "and farther away";
    // Where the ball lay, the picture now shows something else.
    const Rgb before =
        meanIn(atRest.picture, atRest.ballX, atRest.ballY, 0.0, 0.5 * atRest.ballRadius);
    const Rgb after =
        meanIn(rolling.picture, atRest.ballX, atRest.ballY, 0.0, 0.5 * atRest.ballRadius);
    EXPECT_GT(distance(before, after), 60.0);
}

}  // namespace
}  // namespace tenpin
