#include "app/ThrowSimulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#include "app/GameHarness.h"
#include "feedback/MarkRule.h"
#include "feedback/PaceDirector.h"
#include "game/PlayControl.h"
#include "lane/CleanerAnimation.h"
#include "lane/PinStanding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "scene/LaneScene.h"
#include "ui/UICore.h"

namespace tenpin::app {

namespace {

constexpr double kThrowLimit = 30.0;  // simulated seconds before a throw is given up
constexpr float kLaneTop = 0.12f;
constexpr float kHeadPinRowZ = 10.9f;
constexpr float kDeckEndZ = 12.25f;  // just before the ball meets the head pin

FrameObserver gObserver;
bool gStopped = false;
int gFrameRate = 60;
float gFrameTime = 1.0f / 60.0f;  // the frame time at gFrameRate

// `frames60` frames of 1/60 s as whole frames at the simulation's frame rate.
int framesFor(int frames60) {
    if (frames60 <= 0) {
        return 0;
    }
    const long scaled = std::lround(static_cast<double>(frames60) * gFrameRate / 60.0);
    return std::max(1, static_cast<int>(scaled));
}

// One frame of the simulation, shown to the observer.
void step(GameHarness& h, int frames = 1) {
    for (int i = 0; i < frames && !gStopped; ++i) {
        h.frame(gFrameTime);
        if (gObserver && !gObserver(h.control())) {
            gStopped = true;
        }
    }
}

Vector2 pixelOf(const Camera& cam, const Vector3& world) {
    const Vector3 s = cam.worldToScreenPoint(world);
    return {s.x, s.y};
}

// What the frames of one throw show: its launch, the ball's pace and path to the pins, and its
// end. Fed after each frame with the ball's place before the frame.
class ThrowWatch {
  public:
    ThrowWatch(ThrowResult& result, const PlayControl& pc, const GameObject& ball)
        : r_(result), pc_(pc), ball_(ball), body_(*ball.getComponent<Rigidbody>()) {}

    // After a frame that ended at simulated time `t`; true once the throw has ended.
    bool afterFrame(const Vector3& before, double t) {
        const Vector3 p = ball_.transform().position();
        if (r_.launched && !r_.headPinX && before.z < scene::LaneValues::headPinZ &&
            p.z >= scene::LaneValues::headPinZ) {
            const float f = (scene::LaneValues::headPinZ - before.z) / (p.z - before.z);
            r_.headPinX = before.x + (p.x - before.x) * f;
        }
        if (pc_.isBallSport && !r_.launched) {
            launchedAt_ = t;
            r_.launched = true;
            r_.hooked = PlayControl::shootParam.angularAngle > 0.0f;
        }
        if (!r_.launched) {
            return false;
        }
        if (++framesSinceLaunch_ == 3) {
            r_.launchSpeed = glm::length(body_.velocity());
        }
        if (r_.hooked && !pastHook_ && p.z >= pc_.curveAccPosZ) {
            pastHook_ = true;
            hookX_ = p.x;
        }
        if (r_.secondsToPins == 0.0f && p.z >= kHeadPinRowZ) {
            r_.secondsToPins = static_cast<float>(t - launchedAt_);
            const Vector3 v = body_.velocity();
            r_.speedAtPins = glm::length(v);
            r_.xAtPins = p.x;
            r_.angleAtPins = feedback::entryAngleOf(v);
            if (pastHook_) {
                r_.sideways = p.x - hookX_;
            }
        }
        if (pc_.isFinishedHitBall) {
            r_.ended = true;
            r_.timedOut = pc_.reseterStartupTimer > pc_.reseterStartupMaxTime;
            r_.secondsToEnd = static_cast<float>(t - launchedAt_);
            return true;
        }
        return false;
    }

  private:
    ThrowResult& r_;
    const PlayControl& pc_;
    const GameObject& ball_;
    const Rigidbody& body_;
    double launchedAt_ = -1.0;
    int framesSinceLaunch_ = 0;
    float hookX_ = 0.0f;
    bool pastHook_ = false;
};

}  // namespace

SwipeShape swipeShapeFor(SwipeKind kind) {
    SwipeShape s;
    switch (kind) {
        case SwipeKind::Straight:
            break;
        case SwipeKind::HookLeft:
            s.aimX = 0.02f;
            s.bendPixels = -160.0f;
            s.bendFrames = 12;
            break;
        case SwipeKind::HookRight:
            s.aimX = -0.02f;
            s.bendPixels = 160.0f;
            s.bendFrames = 12;
            break;
        case SwipeKind::Slow:
            s.swipeFrames = 70;
            break;
        case SwipeKind::Random:
            s.aimX = Random::range(-0.05f, 0.05f);
            s.swipeFrames = Random::range(6, 40);
            s.bendPixels = Random::value() < 0.5f ? 0.0f : Random::range(-200.0f, 200.0f);
            s.bendFrames = Random::range(2, 14);
            break;
        case SwipeKind::Long:
            s.endHeight = 0.9f;
            s.swipeFrames = 12;
            break;
    }
    return s;
}

std::optional<SwipeKind> parseSwipeKind(const std::string& text) {
    if (text == "straight")
        return SwipeKind::Straight;
    if (text == "hook-left")
        return SwipeKind::HookLeft;
    if (text == "hook-right")
        return SwipeKind::HookRight;
    if (text == "slow")
        return SwipeKind::Slow;
    if (text == "random")
        return SwipeKind::Random;
    if (text == "long")
        return SwipeKind::Long;
    return std::nullopt;
}

const char* swipeKindName(SwipeKind kind) {
    switch (kind) {
        case SwipeKind::Straight:
            return "straight";
        case SwipeKind::HookLeft:
            return "hook-left";
        case SwipeKind::HookRight:
            return "hook-right";
        case SwipeKind::Slow:
            return "slow";
        case SwipeKind::Random:
            return "random";
        case SwipeKind::Long:
            return "long";
    }
    return "?";
}

void setFrameObserver(FrameObserver observer) {
    gObserver = std::move(observer);
    gStopped = false;
}

void setFrameRate(int fps) {
    gFrameRate = std::clamp(fps, kMinFrameRate, kMaxFrameRate);
    gFrameTime = 1.0f / static_cast<float>(gFrameRate);
}

int frameRate() {
    return gFrameRate;
}

ThrowResult simulateThrow(SwipeKind kind, float holdSeconds) {
    SwipeShape shape = swipeShapeFor(kind);
    shape.holdSeconds = holdSeconds;
    return simulateThrow({shape});
}

namespace {

// Runs frames until the next one ends on a tenth of a second of game time: on a 1/60 s tick of
// the swipe's reading and on a physics step alike, so that a swipe meets both as it does at any
// other frame rate. `t` counts the simulated seconds. A frame rate whose frames never end on
// one within two seconds starts where it is.
void alignToCommonTime(GameHarness& h, double& t) {
    const auto onGrid = [] {
        const double tenths = (Time::time() + gFrameTime) * 10.0;
        return std::abs(tenths - std::round(tenths)) < 1e-4;
    };
    for (int i = 0; i < 2 * gFrameRate && !onGrid() && !gStopped; ++i) {
        step(h);
        t += gFrameTime;
    }
}

// Scripts one swipe on the pointer, from the ball's place on the screen.
void script(ScriptedPointer& pointer, const Camera& cam, const Vector3& ball,
            const SwipeShape& shape) {
    const Vector3 ground(ball.x, kLaneTop, ball.z);
    const Vector2 press = pixelOf(cam, ball);
    // Each part of the swipe ends at the frame nearest to where it ends at 60 Hz, counted from
    // the press, so that the parts do not add up their roundings.
    const int toAim = framesFor(shape.swipeFrames);
    pointer.press(press);
    int release = 0;
    if (shape.endHeight > 0.0f) {
        const Vector2 top(press.x, shape.endHeight * static_cast<float>(cam.pixelHeight()));
        pointer.moveTo(top, toAim);
        release = shape.swipeFrames + 1;
    } else {
        const Vector2 aim = pixelOf(cam, ground + Vector3(shape.aimX, 0.0f, 1.6f));
        pointer.moveTo(aim, toAim);
        const int bend = std::max(framesFor(shape.swipeFrames + shape.bendFrames) - toAim, 1);
        if (shape.bendPixels == 0.0f) {
            pointer.moveTo(press + (aim - press) * 1.25f, bend);
        } else {
            pointer.moveTo(aim + Vector2(shape.bendPixels, 40.0f), bend);
        }
        release = shape.swipeFrames + shape.bendFrames + 1;
    }
    // The release: the frame after the swipe's last, and the hold, in time.
    release = static_cast<int>(
        std::lround((static_cast<double>(release) / 60.0 + shape.holdSeconds) * gFrameRate));
    pointer.hold(std::max(release - pointer.framesLeft(), 0));
    pointer.release();
}

// After a throw's end at `t`: the lane machinery's cycle until the ball is back, and the deck
// it leaves.
void followToBallBack(GameHarness& h, ThrowResult& result, double t) {
    const PlayControl& pc = h.control();
    const double endedAt = t;
    bool returning = false;
    while (t - endedAt < kThrowLimit && !gStopped) {
        step(h);
        t += gFrameTime;
        returning = returning || pc.isResetingBall;
        if (returning && !pc.isResetingBall) {
            result.ballBack = true;
            result.secondsToBack = static_cast<float>(t - endedAt);
            break;
        }
    }
    for (const GameObject* pin : pc.ballColumn) {
        const Vector3 p = pin->transform().position();
        if (!isPinDown(pin->transform())) {
            ++result.pinsStandingAfter;
        } else if (p.y > kLaneTop - 0.01f && p.z < kDeckEndZ) {
            ++result.debrisAfter;
        }
    }
    result.simulatedSeconds = t;
}

GameHarness::Options harnessOptions(const std::function<void(PlayControl&)>& configure = {}) {
    GameHarness::Options o;
    o.configure = configure;
    o.startFrame = gFrameTime;
    return o;
}

}  // namespace

ThrowResult simulateThrow(const std::vector<SwipeShape>& swipes,
                          const std::function<void(PlayControl&)>& configure, bool untilBallBack) {
    ThrowResult result;
    GameHarness h(harnessOptions(configure));
    const scene::GameSceneObjects& game = h.game;
    PlayControl& pc = h.control();
    h.showInGameInterface();

    const auto wallStart = std::chrono::steady_clock::now();
    h.startGame({"You"});
    step(h, 2);

    const Camera& cam = *pc.mainCam;
    ThrowWatch watch(result, pc, *game.lane.ball);
    double t = 0.0;
    size_t next = 0;
    while (t < kThrowLimit && !gStopped) {
        if (!result.launched && h.pointer.framesLeft() == 0) {
            if (next == swipes.size()) {
                step(h, framesFor(30));  // the last swipe's release has had its effect
                t += framesFor(30) * gFrameTime;
                if (!pc.isBallSport) {
                    break;  // no swipe started a throw
                }
            } else {
                alignToCommonTime(h, t);
                script(h.pointer, cam, game.lane.ball->transform().position(), swipes[next]);
                ++next;
                result.attempts = static_cast<int>(next);
            }
        }
        const Vector3 before = game.lane.ball->transform().position();
        step(h);
        t += gFrameTime;
        if (watch.afterFrame(before, t)) {
            break;
        }
    }
    result.simulatedSeconds = t;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.gutter = pc.isGutterBall;
    if (result.ended && !pc.RoundScoreData["You"].empty()) {
        result.scored = pc.RoundScoreData["You"].front();
    }
    // The count happens on the step the throw ends, and the readout is written with it.
    if (game.feedback != nullptr && game.ui.scorePanel != nullptr) {
        if (Transform* line = game.ui.scorePanel->transform().find("ShotReadout/Text")) {
            if (const auto* text = line->gameObject().getComponent<Text>()) {
                result.readout = text->text();
            }
        }
        result.readoutFigures = game.feedback->lastFigures();
    }
    for (GameObject* pin : pc.ballColumn) {
        if (isPinDown(pin->transform())) {
            ++result.pinsDown;
        }
    }
    if (untilBallBack && result.ended) {
        followToBallBack(h, result, t);
    }
    return result;
}

std::vector<ThrowResult> simulateThrowsInAGame(const std::vector<SwipeShape>& swipes) {
    std::vector<ThrowResult> results;
    GameHarness h(harnessOptions());
    const scene::GameSceneObjects& game = h.game;
    PlayControl& pc = h.control();
    h.showInGameInterface();
    h.startGame({"You"});
    const Camera& cam = *pc.mainCam;
    double t = 0.0;
    for (const SwipeShape& shape : swipes) {
        ThrowResult r;
        r.attempts = 1;
        // The lane waits for the throw: the ball is home and nothing else is moving.
        while (t < kThrowLimit * static_cast<double>(results.size() + 1) && !gStopped &&
               (pc.isBallSport || pc.isResetingBall || !PlayControl::isGameStarted)) {
            step(h);
            t += gFrameTime;
        }
        alignToCommonTime(h, t);
        script(h.pointer, cam, game.lane.ball->transform().position(), shape);
        const size_t slotsBefore = pc.RoundScoreData["You"].size();
        ThrowWatch watch(r, pc, *game.lane.ball);
        const double limit = t + kThrowLimit;
        while (t < limit && !gStopped) {
            const Vector3 before = game.lane.ball->transform().position();
            step(h);
            t += gFrameTime;
            if (watch.afterFrame(before, t)) {
                break;
            }
            if (!r.launched && h.pointer.framesLeft() == 0 && t - limit + kThrowLimit > 1.0) {
                break;  // a second after the release nothing rolls
            }
        }
        r.gutter = pc.isGutterBall;
        const std::vector<int>& slots = pc.RoundScoreData["You"];
        if (r.ended && slots.size() > slotsBefore) {
            r.scored = slots[slotsBefore];
        }
        results.push_back(r);
        if (!r.launched) {
            break;
        }
    }
    return results;
}

GameResult simulateGame(SwipeKind kind) {
    GameOptions options;
    options.kind = kind;
    return simulateGame(options);
}

namespace {

// Follows one game's throws: whose ball it was, at a full rack or at pins left standing, and
// what the slot it filled says.
class GameTally {
  public:
    GameTally(PlayControl& pc, GameResult& result) : pc_(pc), result_(result) {}

    // Called every frame; a launch is the rise of the ball's rolling flag.
    void frame() {
        if (pc_.isBallSport && !rolling_) {
            thrower_ = static_cast<size_t>(pc_.curPlayerIdx);
            if (thrower_ < result_.players.size()) {
                PlayerGame& p = result_.players[thrower_];
                slotsBefore_ = pc_.RoundScoreData[p.name].size();
                atStanding_ = pc_.isLeftRound;
                standing_ = pc_.leftBallColumn.size();
                ++p.throws;
                counting_ = true;
            }
        }
        rolling_ = pc_.isBallSport;
        if (!counting_) {
            return;
        }
        PlayerGame& p = result_.players[thrower_];
        const std::vector<int>& slots = pc_.RoundScoreData[p.name];
        if (slots.size() <= slotsBefore_) {
            return;
        }
        counting_ = false;
        const int pins = slots[slotsBefore_];
        if (!atStanding_ && pins == 10) {
            ++p.strikes;
        }
        if (!atStanding_ && pins < 10 && feedback::isSplit(pc_.leftBallColumnIdx)) {
            ++p.splits;
        }
        if (pc_.isGutterBall && pins == 0) {
            ++p.gutters;
        }
        if (atStanding_ && standing_ < 10) {
            ++p.spareChances;
            const bool spare = pins == static_cast<int>(standing_);
            p.spares += spare ? 1 : 0;
            if (standing_ == 1) {
                ++p.singlePinChances;
                p.singlePinSpares += spare ? 1 : 0;
            }
        }
    }

  private:
    PlayControl& pc_;
    GameResult& result_;
    bool rolling_ = false;
    bool counting_ = false;
    size_t thrower_ = 0;
    size_t slotsBefore_ = 0;
    bool atStanding_ = false;
    size_t standing_ = 10;
};

}  // namespace

namespace {

// The moments of a throw's cycle a give-up may fall in.
constexpr const char* kMoments[] = {"swipe",     "roll",  "pin-check",
                                    "pinsetter", "sweep", "ball-return"};

int momentOf(const PlayControl& pc, const ScriptedPointer& pointer) {
    if (pc.isResetingBall) {
        return 5;
    }
    if (pc.isCleanerWorking) {
        return 4;
    }
    if (pc.isFinishedHitBall) {
        // The pause in which the pins are examined, before the pinsetter first moves.
        const bool firstPause =
            pc.reseterWorkStep == 1 && pc.reseterWorkDirection == 0 && pc.reseterStartupTime > 0.0f;
        return firstPause ? 2 : 3;
    }
    if (pc.isBallSport) {
        return 1;
    }
    return pointer.framesLeft() > 0 ? 0 : -1;
}

std::string laneFlags(const PlayControl& pc, const scene::GameSceneObjects& game) {
    const auto flag = [](const char* name, bool on) {
        return std::string(name) + (on ? "=1 " : "=0 ");
    };
    return flag("isGameStarted", PlayControl::isGameStarted) +
           flag("isShowingUI", UICore::isShowingUI) + flag("isBallSport", pc.isBallSport) +
           flag("isFinishedHitBall", pc.isFinishedHitBall) +
           flag("isCleanerWorking", pc.isCleanerWorking) +
           flag("isResetingBall", pc.isResetingBall) + flag("isAIShooting", pc.isAIShooting) +
           flag("isOverReseting", PlayControl::isOverReseting) +
           flag("isGiveupGame", PlayControl::isGiveupGame) +
           "reseterWorkStep=" + std::to_string(pc.reseterWorkStep) + " sweeperState=" +
           std::to_string(pc.cleanerAnimator != nullptr ? pc.cleanerAnimator->AnimationState : -1) +
           " ballZ=" + std::to_string(game.lane.ball->transform().position().z) +
           " reseterY=" + std::to_string(pc.ballReseter->transform().localPosition().y);
}

// The players of the game, and the lane set up for them.
void startPlayers(GameHarness& lane, const GameOptions& options, GameResult& result) {
    PlayControl& pc = *lane.game.control;
    if (options.rivalOnly) {
        PlayControl::playerInfo = {"Player 2"};
    } else if (options.matched) {
        PlayControl::playerInfo = {"You", "Player 2"};
    } else {
        PlayControl::playerInfo = {"You"};
    }
    for (const std::string& name : PlayControl::playerInfo) {
        PlayerGame player;
        player.name = name;
        result.players.push_back(player);
    }
    lane.showInGameInterface();
    pc.initGame(PlayControl::playerInfo);
    if (options.level) {
        pc.curAIRivalLevelIdx = *options.level;
    }
}

// Throws when the lane waits for the user's throw.
void throwWhenReady(GameHarness& lane, const GameOptions& options, const Camera& cam) {
    ScriptedPointer& pointer = lane.pointer;
    const scene::GameSceneObjects& game = lane.game;
    PlayControl& pc = *game.control;
    // The lane waits for the user's throw: the camera is at the lane, the ball is home
    // and nothing else is moving.
    const bool ready = PlayControl::isGameStarted && !UICore::isShowingUI && !pc.isBallSport &&
                       !pc.isResetingBall && !PlayControl::isOverReseting && !pc.isAIShooting &&
                       pc.curPlayerIdx == 0 && pointer.framesLeft() == 0;
    // A swipe that started no throw (made while the lane still ignored the pointer) is
    // made again, as a player would.
    if (ready) {
        if (options.rivalOnly) {
            pc.throwAsRival();
        } else {
            SwipeShape shape = swipeShapeFor(options.kind);
            shape.holdSeconds = options.holdSeconds;
            script(pointer, cam, game.lane.ball->transform().position(), shape);
        }
    }
}

// The fast-forward's press: held through the machine's cycle until the ball has been put back.
void holdFastForward(GameHarness& lane, const GameOptions& options, const Vector2& offButtons) {
    ScriptedPointer& pointer = lane.pointer;
    const scene::GameSceneObjects& game = lane.game;
    PlayControl& pc = *game.control;
    if (options.fastForward && game.feedback != nullptr && pointer.framesLeft() == 0) {
        const bool cycle = game.feedback->inMachineCycle();
        if (cycle && !pc.isResetingBall && !pointer.scriptPressed()) {
            pointer.press(offButtons);
        } else if (pointer.scriptPressed() && (pc.isResetingBall || !cycle)) {
            pointer.release();
        }
    }
}

// The scores, the statistic, the banners and the score sheet's marks at the game's end.
void collectScores(PlayControl& pc, const scene::GameSceneObjects& game, int bannersBefore,
                   GameResult& result) {
    for (PlayerGame& p : result.players) {
        p.slots = pc.RoundScoreData[p.name];
        p.totals = pc.ScoreData[p.name];
    }
    if (pc.statistic) {
        result.statistic = *pc.statistic;
    }
    if (game.feedback != nullptr) {
        result.banners = game.feedback->bannersShown() - bannersBefore;
    }
    const auto mark = [&](const std::string& cell) {
        Transform* c = pc.ScorePanel->transform().find(cell);
        const auto* text = c != nullptr ? c->gameObject().getComponent<Text>() : nullptr;
        return text != nullptr && c->gameObject().activeSelf() ? text->text() : std::string();
    };
    for (int f = 1; f <= 10; ++f) {
        result.marks.push_back(mark("round_" + std::to_string(f)));
        result.marks.push_back(mark("leftRound_" + std::to_string(f)));
    }
    result.marks.push_back(mark("attachRound_10"));
}

// The throws of all the game's players so far.
int throwsSoFar(const GameResult& result) {
    int thrown = 0;
    for (const PlayerGame& p : result.players) {
        thrown += p.throws;
    }
    return thrown;
}

// The quit dialog (a swipe's finger lifts meanwhile), its quit, then a while on the menu
// before the next game; returns the simulated seconds they took.
float quitGame(GameHarness& lane) {
    const scene::GameSceneObjects& game = lane.game;
    game.menu->exitGame();
    const int liftFrames = lane.pointer.framesLeft();
    step(lane, liftFrames);
    game.menu->quitGameToMain();
    const int menuFrames = framesFor(Random::range(0, 1200));  // up to 20 s
    step(lane, menuFrames);
    return (liftFrames + menuFrames) * gFrameTime;
}

// One game on `lane`, as the menu's game start leaves the lane (the games of a run with give-ups
// share one). `gameIndex`: the game's place in its run, which picks the moment of a give-up.
GameResult playGame(GameHarness& lane, const GameOptions& options, long long gameIndex = 0) {
    GameResult result;
    const double gameLimit = (options.matched ? 40.0 : 20.0) * 60.0;  // simulated seconds
    ScriptedPointer& pointer = lane.pointer;
    const scene::GameSceneObjects& game = lane.game;
    PlayControl& pc = *game.control;
    {
        const auto wallStart = std::chrono::steady_clock::now();
        startPlayers(lane, options, result);
        PlayControl::isGameStarted = true;
        const Camera& cam = *pc.mainCam;
        GameTally tally(pc, result);
        double t = 0.0;
        // With a give-up: the moment, after how many throws, and how many of its frames pass
        // before the quit. The moments take their turns (any six games of a run try each one);
        // a draw from the game's own random sequence would follow whatever the lane's physics
        // had drawn before it.
        constexpr int kMomentCount = static_cast<int>(std::size(kMoments));
        const int quitMoment = options.giveUp ? static_cast<int>(gameIndex % kMomentCount) : -1;
        const int quitThrows = options.giveUp ? Random::range(0, 12) : 0;
        int quitAfter = options.giveUp ? framesFor(Random::range(0, 90)) : 0;
        // The wait after each count, and the fast-forward's press: held off the buttons from
        // the end of the throw until the ball has been put back (the aim is not read then).
        const Vector2 offButtons(0.5f * static_cast<float>(cam.pixelWidth()),
                                 0.55f * static_cast<float>(cam.pixelHeight()));
        const int bannersBefore = game.feedback != nullptr ? game.feedback->bannersShown() : 0;
        int waitStart = -1;
        int frame = 0;
        bool counted = false;
        while (t < gameLimit) {
            throwWhenReady(lane, options, cam);
            holdFastForward(lane, options, offButtons);
            step(lane);
            t += gFrameTime;
            ++frame;
            if (pc.isFinishedCheckBallColumn && !counted) {
                counted = true;
                waitStart = frame;
            }
            if (counted && !pc.isFinishedCheckBallColumn) {
                counted = false;
            }
            if (waitStart >= 0 && !pc.isBallSport && !pc.isResetingBall) {
                if (PlayControl::isGameStarted) {
                    result.waitSeconds.push_back((frame - waitStart) *
                                                 static_cast<double>(gFrameTime));
                }
                waitStart = -1;
            }
            tally.frame();
            if (quitMoment >= 0 && throwsSoFar(result) >= quitThrows &&
                momentOf(pc, pointer) == quitMoment && quitAfter-- <= 0) {
                result.givenUp = kMoments[quitMoment];
                t += quitGame(lane);
                break;
            }
            if (!PlayControl::isGameStarted && !PlayControl::isOverReseting) {
                result.completed = true;
                break;
            }
        }
        result.simulatedSeconds = t;
        result.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        result.stopped = gStopped;
        if (!result.completed && result.givenUp.empty() && !result.stopped) {
            result.stuckState = laneFlags(pc, game);
        }
        collectScores(pc, game, bannersBefore, result);
    }
    return result;
}

}  // namespace

GameResult simulateGame(const GameOptions& options) {
    GameHarness lane(harnessOptions());
    return playGame(lane, options);
}

void simulateGames(const GameOptions& options, long long count,
                   const std::function<void(const GameResult&)>& done) {
    if (!options.giveUp) {
        for (long long g = 0; g < count; ++g) {
            done(simulateGame(options));
        }
        return;
    }
    GameHarness lane(harnessOptions());
    for (long long g = 0; g < count; ++g) {
        GameResult r = playGame(lane, options, g);
        if (g + 1 == count && !r.givenUp.empty()) {
            // The last give-up too must leave the lane at rest.
            PlayControl& pc = *lane.game.control;
            const auto busy = [&pc] {
                return PlayControl::isOverReseting || PlayControl::isGiveupGame ||
                       pc.isFinishedHitBall || pc.isCleanerWorking;
            };
            for (int i = 0; i < framesFor(60 * 60) && busy() && !gStopped; ++i) {
                step(lane);
            }
            if (busy() && !gStopped) {
                r.stuckState = "after the give-up: " + laneFlags(pc, lane.game);
                r.givenUp.clear();
            }
        }
        done(r);
    }
}

}  // namespace tenpin::app