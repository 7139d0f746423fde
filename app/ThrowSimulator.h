#pragma once
// Headless throws on the real game scene (on a GameHarness): a scripted pointer presses on the
// ball, swipes up the screen and lets go, through the same input path a player's finger takes;
// the game controller launches the ball and real physics rolls it into a fresh rack. For
// `tenpin simulate` and the throw benchmark.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "feedback/ShotReadout.h"

namespace tenpin {
class PlayControl;
}

namespace tenpin::app {

enum class SwipeKind { Straight, HookLeft, HookRight, Slow, Random, Long };

std::optional<SwipeKind> parseSwipeKind(const std::string& text);
const char* swipeKindName(SwipeKind kind);

// One swipe as the finger draws it: press on the ball, up the screen to an aim point 1.6 m ahead
// on the lane, then on through it (straight) or bent sideways, and let go. Frames are frames of
// 1/60 s: at another frame rate the swipe takes as long (the nearest whole count of frames).
struct SwipeShape {
    float aimX = 0.0f;        // lane x offset of the aim point from the ball
    int swipeFrames = 8;      // frames from the press to the aim point
    float bendPixels = 0.0f;  // sideways bend after the aim point (+ right); 0 goes straight on
    int bendFrames = 2;       // frames of the bend (or of the straight run-on)
    // Above 0: a vertical swipe from the ball to this share of the screen's height, in
    // swipeFrames, instead of the aim point and the bend.
    float endHeight = 0.0f;
    float holdSeconds = 0.0f;  // the finger stays still this long before it lets go
};

SwipeShape swipeShapeFor(SwipeKind kind);

struct ThrowResult {
    int attempts = 0;           // swipes made until one started a throw (or all were made)
    bool launched = false;      // a swipe started a throw
    float launchSpeed = 0.0f;   // m/s once the launch force has acted
    bool ended = false;         // the throw ended (pins settled or timed out) within the limit
    bool timedOut = false;      // it ended because pins kept moving past the settling limit
    float secondsToEnd = 0.0f;  // from the launch to the end of the throw
    bool hooked = false;
    bool gutter = false;
    int pinsDown = 0;            // by the pins' standing test
    float speedAtPins = 0.0f;    // m/s when the ball reached the head pin's row
    float secondsToPins = 0.0f;  // from the launch
    float sideways = 0.0f;       // lane x travelled from the hook point to the pins (hooked only)
    float xAtPins = 0.0f;        // lane x when the ball reached the head pin's row
    float angleAtPins = 0.0f;    // degrees between its path and the lane's length there
    std::string readout;         // the readout line the game showed under the sheet
    feedback::ShotFigures readoutFigures;  // and the figures it was made from
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;  // real time the throw's frames took (the scene's build excluded)
    // With `untilBallBack`: the lane machinery's cycle after the throw.
    bool ballBack = false;       // the ball was put back and the camera came home
    float secondsToBack = 0.0f;  // from the end of the throw
    int pinsStandingAfter = 0;   // pins standing on the deck once the ball is back
    int debrisAfter = 0;         // fallen pins still lying on the lane or the deck then
    // The ball's lane x where its centre crossed the head pin's row (headPinZ), if it did.
    std::optional<float> headPinX;
    // The pins the score sheet took for the throw, once it ended.
    std::optional<int> scored;
};

// One throw of the given kind at a fresh rack (the random kind draws its aim, pace and bend from
// the process generator).
ThrowResult simulateThrow(SwipeKind kind, float holdSeconds = 0.0f);
// Swipes in turn at a fresh rack until one starts a throw, then the throw to its end.
// `configure` may change the controller's scene values before the game starts.
// With `untilBallBack` it goes on after the throw until the pinsetter and the sweeper have
// done their cycle and the ball is back on the approach.
ThrowResult simulateThrow(const std::vector<SwipeShape>& swipes,
                          const std::function<void(PlayControl&)>& configure = {},
                          bool untilBallBack = false);

// One throw per swipe in one single game, each once the lane waits for it (the ball back and
// the camera home): the second swipe is the frame's second ball, and so on. A swipe that
// starts no throw gives a result that did not launch, and the rest are not made.
std::vector<ThrowResult> simulateThrowsInAGame(const std::vector<SwipeShape>& swipes);

// One player's part of a simulated game.
struct PlayerGame {
    std::string name;
    std::vector<int> slots;   // throw slots
    std::vector<int> totals;  // running totals
    int throws = 0;
    int strikes = 0;       // first balls at a full rack that took all ten
    int spareChances = 0;  // second balls at pins left standing
    int spares = 0;
    int singlePinChances = 0;  // second balls at a single pin left standing
    int singlePinSpares = 0;
    int splits = 0;   // first balls at a full rack that left a split
    int gutters = 0;  // gutter balls that took no pin
};

// Who bowls a simulated game. A single game is the user alone; a matched game is the user
// against the AI rival; a rival-only game lets the rival bowl every ball of a one-player game.
struct GameOptions {
    SwipeKind kind = SwipeKind::Straight;  // the user's swipes (the random kind draws each one)
    bool matched = false;
    bool rivalOnly = false;
    std::optional<int> level;  // forces the rival's level; otherwise the stored average picks it
    float holdSeconds = 0.0f;  // each of the user's swipes holds still this long before release
    // A press held off the buttons through every machine cycle, from the end of the throw until
    // the ball is on its way back: the cycle runs at the fast-forward's pace.
    bool fastForward = false;
    // Quits each game through the menu at a moment of a throw's cycle, in turn from game to game
    // (the swipe, the roll, the pin check, the pinsetter, the sweep, the ball return), after a
    // random number of throws and frames, then waits a random while on the menu; the games of a
    // run then share one lane.
    bool giveUp = false;
};

struct GameResult {
    bool completed = false;           // the game reached its end within the limit
    std::vector<PlayerGame> players;  // in turn order
    std::vector<std::string>
        marks;  // the sheet's mark cells at the end, frames 1-10 first/second, then the bonus
    std::map<std::string, int> statistic;  // the game's result record, once the game is over
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    std::string stuckState;  // for a game that did not finish: the lane's flags at the limit
    // Seconds of the frames run from each count of the pins to the ball ready for the next
    // throw, as a player waits them (the game's last count, after which no throw comes, is
    // left out).
    std::vector<double> waitSeconds;
    int banners = 0;       // celebration banners shown
    std::string givenUp;   // with `giveUp`: the moment the game was quit at ("sweep")
    bool stopped = false;  // the frame observer stopped it (a window's screenshot taken)
};

// A whole game on one lane; the user's throws are swipes made whenever the game waits for one.
GameResult simulateGame(const GameOptions& options);
GameResult simulateGame(SwipeKind kind);
// `count` games one after another, each reported to `done` as it ends: with `giveUp` on one lane
// (a game left stuck by the one before shows as not finished), otherwise each on a fresh one.
void simulateGames(const GameOptions& options, long long count,
                   const std::function<void(const GameResult&)>& done);

// Called after every frame the simulator runs, with the game's controller (a window draws the
// frame); returning false stops the simulation as if it had reached its time limit. Empty: no
// call. Process-wide; set it before simulating and clear it after.
using FrameObserver = std::function<bool(PlayControl&)>;
void setFrameObserver(FrameObserver observer);

// The headless frame rate, frames per second (30 to 240; 60 unless set). Process-wide, as the
// observer; a swipe's frames are scaled to it so that it takes the same time.
constexpr int kMinFrameRate = 30;
constexpr int kMaxFrameRate = 240;
void setFrameRate(int fps);
int frameRate();

}  // namespace tenpin::app
