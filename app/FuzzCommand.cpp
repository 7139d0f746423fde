#include "app/FuzzCommand.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>

#include "ads/googleAdManager.h"
#include "app/CommandLine.h"
#include "app/PlayTrace.h"
#include "app/ThrowSimulator.h"
#include "app/UserData.h"
#include "app/WindowCommand.h"
#include "data/DataController.h"
#include "game/GameStatics.h"
#include "game/PlayControl.h"
#include "platform/ads/DesktopAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/PointerGate.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "scene/GameScene.h"
#include "scene/SplashScene.h"
#include "services/GameUtils.h"
#include "ui/UICore.h"

namespace tenpin::app {

namespace {

const char* kFuzzUsage = "fuzz [--events N] [--seed S] [--verbose] [--set NAME=VALUE]...";
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The connectivity probe's other end: answers every request with 200 (online), or one in four
// with 503 (offline), so the matching goes both ways without leaving the machine.
class LoopbackResponder {
  public:
    explicit LoopbackResponder(std::uint64_t seed) : rng_(seed) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            Log::error("fuzz: no loopback responder for the probe; matching goes offline");
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackResponder() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (listener_ >= 0) {
            ::close(listener_);
        }
    }
    LoopbackResponder(const LoopbackResponder&) = delete;
    LoopbackResponder& operator=(const LoopbackResponder&) = delete;

    // A refused address when there is no responder.
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_ == 0 ? 1 : port_) + "/";
    }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) {
                continue;
            }
            pollfd q{c, POLLIN, 0};
            char request[2048];
            if (::poll(&q, 1, 1000) > 0) {
                (void)::recv(c, request, sizeof request, 0);
            }
            const char* reply = rng_() % 4 == 0
                                    ? "HTTP/1.1 503 Service Unavailable\r\nContent-Length: "
                                      "0\r\nConnection: close\r\n\r\n"
                                    : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: "
                                      "close\r\n\r\nok";
            (void)::send(c, reply, std::strlen(reply), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mt19937_64 rng_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

PlayControl* gameController() {
    GameObject* ball = GameObject::find("BowlingBall");
    return ball != nullptr ? ball->getComponent<PlayControl>() : nullptr;
}

UICore* menuController() {
    return UICore::UICanvas != nullptr ? UICore::UICanvas->gameObject().getComponent<UICore>()
                                       : nullptr;
}

bool finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// What the random pointer aims at this frame, in drawable pixels.
struct Targets {
    std::vector<Vector2> buttons;  // centres of the buttons that can be clicked
    bool ballReady = false;        // the player's ball waits for a throw
    bool inGame = false;           // a game is on and not held
    bool matching = false;         // the matching screen waits for the rival
    bool adUp = false;             // a full-screen ad covers the game
    Vector2 ball{0.0f};
    Vector2 aim{0.0f};  // 1.6 m further down the lane
};

Targets findTargets(Runtime& rt, const DesktopAds& ads) {
    Targets t;
    t.adUp = ads.fullScreenAdShowing();
    forEachClickableButton(rt, [&](Canvas&, Button& b, Vector2 centre) {
        // Only the buttons a finger reaches: none under a dialog or an ad.
        if (EventSystem::buttonAt(rt, centre) == &b) {
            t.buttons.push_back(centre);
        }
    });
    PlayControl* pc = gameController();
    const Camera* cam = Camera::main();
    const UICore* menu = menuController();
    // A search under way or a rival found; a failed one waits for the player to go back.
    t.matching = menu != nullptr && menu->multiPlayerLinking &&
                 (GameUtils::isLinkingNet == 1 || GameUtils::netState == 1);
    if (pc != nullptr && cam != nullptr) {
        const bool held = menu != nullptr && menu->isGameHeld();
        t.ballReady = PlayControl::isGameStarted && !UICore::isShowingUI && !held &&
                      !pc->isBallSport && !pc->isResetingBall && !PlayControl::isOverReseting &&
                      !pc->isAIShooting && pc->curPlayerIdx == 0;
        // A game held by the quit dialog waits for the player's answer, as a menu does.
        t.inGame = PlayControl::isGameStarted && !held;
        const Vector3 ball = pc->gameObject().transform().position();
        const Vector3 s = cam->worldToScreenPoint(ball);
        const Vector3 a = cam->worldToScreenPoint(Vector3(ball.x, ball.y - 0.108f, ball.z + 1.6f));
        t.ball = {s.x, s.y};
        t.aim = {a.x, a.y};
    }
    return t;
}

// The state the game is in, as a player would tell it apart: the scene, the screens shown, the
// game and its turn, the ball's part of the throw, a full-screen ad. A change is progress.
std::string stateOf(Runtime& rt, const DesktopAds& ads) {
    std::ostringstream s;
    if (const Scene* scene = rt.activeScene()) {
        s << scene->name();
    }
    for (Canvas* canvas : Canvas::roots(rt)) {
        s << '|' << canvas->gameObject().name() << ':';
        for (Transform* child : canvas->transform().children()) {
            if (child->gameObject().activeSelf()) {
                s << child->gameObject().name() << ',';
            }
        }
    }
    s << "|ad" << ads.fullScreenAdShowing() << "|game" << PlayControl::isGameStarted
      << PlayControl::isOverReseting;
    if (const UICore* menu = menuController()) {
        s << "|held" << menu->isGameHeld() << "|match" << menu->multiPlayerLinking << ':'
          << static_cast<int>(std::ceil(menu->multiPlayerEnterTime));
    }
    if (const PlayControl* pc = gameController()) {
        s << "|turn" << pc->curPlayerIdx << ',' << pc->curRoundNum << ',' << pc->roundFirstNum
          << "|ball" << pc->isBallSport << pc->isResetingBall << pc->isAIShooting
          << pc->isStartControlBall << pc->isFinishedHitBall;
    }
    return s.str();
}

// The first value of the game's state that is not finite; empty when there is none.
// `everything` looks at every object's pose too, not only the ball's and the camera's.
std::string nonFiniteState(Runtime& rt, bool everything) {
    if (!finite(Input::pointerPosition())) {
        return "the pointer's position";
    }
    const GameUtils::ShootParam& shot = PlayControl::shootParam;
    if (!finite(shot.curveTopPos) || !finite(shot.relativeTouchedPoint) ||
        !std::isfinite(shot.angularAngle)) {
        return "the throw's parameters";
    }
    if (const PlayControl* pc = gameController()) {
        const Transform& t = pc->gameObject().transform();
        if (!finite(t.position()) || !finite(t.rotation())) {
            return "the ball's transform";
        }
        if (const Rigidbody* body = pc->gameObject().getComponent<Rigidbody>();
            body != nullptr && !finite(body->velocity())) {
            return "the ball's velocity";
        }
        for (float v : {pc->touchDirectionK, pc->sportDirectionK, pc->touchCurveK, pc->curveAccPosZ,
                        pc->angularRatio}) {
            if (!std::isfinite(v)) {
                return "the throw's curve";
            }
        }
        if (!finite(pc->startTouchPos) || !finite(pc->curPos) || !finite(pc->prePos) ||
            !finite(pc->endTouchPos) || !finite(pc->moveToPos)) {
            return "the throw's touch points";
        }
    }
    if (const Camera* cam = Camera::main();
        cam != nullptr && !finite(cam->transform().position())) {
        return "the camera's transform";
    }
    if (everything) {
        for (Scene* scene : rt.loadedScenes()) {
            for (const auto& object : scene->objects()) {
                const Transform& t = object->transform();
                if (!finite(t.position()) || !finite(t.rotation())) {
                    return "the transform of " + object->name();
                }
            }
        }
    }
    return {};
}

// Makes the random gestures and puts them on the scripted pointer, frame by frame.
class GestureMaker {
  public:
    GestureMaker(ScriptedPointer& pointer, std::uint64_t seed) : pointer_(pointer), rng_(seed) {}

    long long events() const { return events_; }

    // Plans the next gesture (the pointer's script has run out). `budget` bounds its events.
    // Returns the system action to take now, if any.
    enum class Action { None, Back, Interstitial, Video, Banner };
    Action next(const Targets& t, long long budget) {
        budget_ = budget;
        const float w = static_cast<float>(Screen::width());
        const float h = static_cast<float>(Screen::height());
        // A player's mix of gestures for what is on the screen: swipes when the ball waits,
        // patience while the matching runs or a ball rolls, the buttons on the menus.
        double button = 0.45, ball = 0.10, wander = 0.15, junk = 0.10, wait = 0.19;
        if (t.adUp) {
            button = 0.50, ball = 0.04, wander = 0.08, junk = 0.08, wait = 0.29;
        } else if (t.ballReady) {
            button = 0.08, ball = 0.62, wander = 0.08, junk = 0.07, wait = 0.14;
        } else if (t.matching) {
            button = 0.10, ball = 0.02, wander = 0.08, junk = 0.10, wait = 0.69;
        } else if (t.inGame) {
            button = 0.04, ball = 0.04, wander = 0.12, junk = 0.10, wait = 0.69;
        }
        double r = uniform(0.0, 1.0);
        if ((r -= button) < 0.0) {
            if (!t.buttons.empty()) {
                onButton(t.buttons[pick(t.buttons.size())]);
            } else {
                drag(w, h);
            }
        } else if ((r -= ball) < 0.0) {
            swipe(t);
        } else if ((r -= wander) < 0.0) {
            drag(w, h);
        } else if ((r -= junk) < 0.0) {
            garbage(w, h);
        } else if ((r -= wait) < 0.0) {
            pointer_.hold(static_cast<int>(uniform(1.0, t.matching ? 240.0 : 60.0)));
        } else {
            const double a = uniform(0.0, 1.0);
            return a < 0.4 ? Action::Back
                           : (a < 0.7 ? Action::Interstitial
                                      : (a < 0.9 ? Action::Video : Action::Banner));
        }
        return Action::None;
    }

  private:
    double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    Vector2 jitter(const Vector2& p, float by) {
        return p +
               Vector2(static_cast<float>(uniform(-by, by)), static_cast<float>(uniform(-by, by)));
    }
    // A position anywhere on the screen, at its edges, just off it or far off it.
    Vector2 anywhere(float w, float h) {
        const double r = uniform(0.0, 1.0);
        if (r < 0.7) {
            return {static_cast<float>(uniform(0.0, w)), static_cast<float>(uniform(0.0, h))};
        }
        if (r < 0.9) {
            return {static_cast<float>(uniform(-0.2 * w, 1.2 * w)),
                    static_cast<float>(uniform(-0.2 * h, 1.2 * h))};
        }
        const float far[] = {-1e30f, -1e6f, 0.0f, w, h, 1e6f, 1e30f, -0.0f};
        return {far[pick(8)], far[pick(8)]};
    }
    // Not a position at all, or one past every screen.
    Vector2 garbagePosition(float w, float h) {
        const float odd[] = {kNan,
                             -kNan,
                             kInf,
                             -kInf,
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::lowest(),
                             std::numeric_limits<float>::denorm_min()};
        const double r = uniform(0.0, 1.0);
        if (r < 0.4) {
            return {odd[pick(7)], odd[pick(7)]};
        }
        if (r < 0.7) {
            return {odd[pick(7)], static_cast<float>(uniform(0.0, h))};
        }
        return {static_cast<float>(uniform(0.0, w)), odd[pick(7)]};
    }
    void emit(std::vector<PointerEvent> frame) {
        events_ += static_cast<long long>(frame.size());
        budget_ -= static_cast<long long>(frame.size());
        pointer_.frame(std::move(frame));
    }
    bool spent() const { return budget_ <= 0; }

    // A tap, a press held and let go, or a press dragged off before its release.
    void onButton(const Vector2& centre) {
        const Vector2 at = jitter(centre, 24.0f);
        const double r = uniform(0.0, 1.0);
        if (r < 0.5) {
            emit({{PointerEvent::Type::Down, at}, {PointerEvent::Type::Up, at}});
            return;
        }
        emit({{PointerEvent::Type::Down, at}});
        const int frames = static_cast<int>(uniform(0.0, 30.0));
        const Vector2 end = r < 0.8 ? at : jitter(at, 400.0f);
        for (int i = 1; i <= frames && !spent(); ++i) {
            emit({{PointerEvent::Type::Move, at + (end - at) * (static_cast<float>(i) / frames)}});
        }
        emit({{PointerEvent::Type::Up, end}});
    }
    // From the ball up the lane: straight, bent, very quick or very slow, backwards, sideways.
    void swipe(const Targets& t) {
        const Vector2 from = jitter(t.ball, 30.0f);
        Vector2 dir = t.aim - t.ball;
        if (!finite(dir) || glm::length(dir) < 1.0f) {
            dir = {0.0f, 300.0f};
        }
        const double kind = uniform(0.0, 1.0);
        if (kind < 0.1) {
            dir = -dir;
        } else if (kind < 0.2) {
            dir = {dir.y, -dir.x};
        }
        const float reach = static_cast<float>(uniform(0.3, 2.5));
        const int frames = static_cast<int>(kind < 0.3 ? uniform(1.0, 3.0) : uniform(4.0, 60.0));
        const float bend = uniform(0.0, 1.0) < 0.5 ? 0.0f : static_cast<float>(uniform(-300, 300));
        emit({{PointerEvent::Type::Down, from}});
        for (int i = 1; i <= frames && !spent(); ++i) {
            const float f = static_cast<float>(i) / frames;
            const Vector2 p = from + dir * (reach * f) + Vector2(bend * f * f, 0.0f);
            emit({{PointerEvent::Type::Move, p}});
        }
        if (uniform(0.0, 1.0) < 0.1) {
            pointer_.hold(static_cast<int>(uniform(1.0, 30.0)));
        }
        emit({{PointerEvent::Type::Up, from + dir * reach + Vector2(bend, 0.0f)}});
    }
    // A finger wandering over and off the screen; now and then it is never lifted.
    void drag(float w, float h) {
        Vector2 p = anywhere(w, h);
        emit({{PointerEvent::Type::Down, p}});
        const int frames = static_cast<int>(uniform(1.0, 45.0));
        for (int i = 0; i < frames && !spent(); ++i) {
            p = uniform(0.0, 1.0) < 0.8 ? jitter(p, 120.0f) : anywhere(w, h);
            emit({{PointerEvent::Type::Move, p}});
        }
        if (uniform(0.0, 1.0) < 0.9) {
            emit({{PointerEvent::Type::Up, p}});
        }
    }
    // Frames of events in any order, at positions that are not numbers or lie far off, and
    // sometimes a burst of more events than a frame should ever bring.
    void garbage(float w, float h) {
        const int frames = static_cast<int>(uniform(1.0, 6.0));
        for (int f = 0; f < frames && !spent(); ++f) {
            const int count = uniform(0.0, 1.0) < 0.05 ? 300 : static_cast<int>(uniform(1.0, 8.0));
            std::vector<PointerEvent> frame;
            for (int i = 0; i < count; ++i) {
                const auto type = static_cast<PointerEvent::Type>(pick(3));
                frame.push_back(
                    {type, uniform(0.0, 1.0) < 0.6 ? garbagePosition(w, h) : anywhere(w, h)});
            }
            emit(std::move(frame));
        }
    }

    ScriptedPointer& pointer_;
    std::mt19937_64 rng_;
    long long events_ = 0;
    long long budget_ = 0;
};

// The class-wide state of the game's components and the game's reward, as a fresh process has
// them.
void resetGameState() {
    resetGameStatics();
    DataController::resetData();
}

// A fresh game state whose data folder, connectivity probe, ads and links stay on this machine.
void prepareSession(const TempFolder& data, const LoopbackResponder& responder,
                    std::uint64_t seed) {
    resetGameState();
    Settings::set(Settings::kDataFolder, data.path().string());
    Settings::set(Settings::kProbeUrl, responder.url());
    Settings::set(Settings::kChineseProbeUrl, responder.url());
    Settings::set(Settings::kDesktopAdLoadDelay, "0");
    UrlOpener::setProgram("true");
    Random::seed(seed);
}

// What the settings, the prefs and the game's class-wide state were before the session.
void endSession() {
    Prefs::close();
    resetGameState();
    Settings::reset();
    UrlOpener::setProgram("");
}

// The gesture maker's moves that are not pointer events: the back key and the ad calls.
void applyAction(GestureMaker::Action action) {
    googleAdManager* manager = googleAdManager::THIS;
    if (action == GestureMaker::Action::Back) {
        if (UICore* menu = menuController()) {
            (void)menu->back();
        }
    } else if (action != GestureMaker::Action::None && manager != nullptr) {
        if (action == GestureMaker::Action::Interstitial) {
            manager->ShowAdByType(1);
        } else if (action == GestureMaker::Action::Video) {
            manager->ShowVideo();
        } else {
            manager->ShowAdByType(3);
        }
    }
}

// Counts, frame by frame, what a session saw: non-finite values, games begun, balls thrown,
// full-screen ads shown and the longest stretch in one state.
class SessionWatch {
  public:
    SessionWatch(Runtime& rt, const DesktopAds& ads)
        : rt_(rt), ads_(ads), state_(stateOf(rt, ads)) {}

    void afterFrame(FuzzReport& report) {
        now_ += kFrame;
        const std::string found = nonFiniteState(rt_, report.frames % 15 == 0);
        if (!found.empty()) {
            ++report.nan;
            if (report.firstNan.empty()) {
                report.firstNan = found + " at frame " + std::to_string(report.frames);
            }
        }
        if (PlayControl::isGameStarted && !wasStarted_) {
            ++report.games;
            report.matchedGames += PlayControl::playerInfo.size() > 1 ? 1 : 0;
        }
        wasStarted_ = PlayControl::isGameStarted;
        const PlayControl* pc = gameController();
        const bool rolling = pc != nullptr && pc->isBallSport;
        report.throws += rolling && !wasRolling_ ? 1 : 0;
        wasRolling_ = rolling;
        const bool adUp = ads_.fullScreenAdShowing();
        report.ads += adUp && !wasAd_ ? 1 : 0;
        wasAd_ = adUp;
        std::string current = stateOf(rt_, ads_);
        if (current != state_) {
            state_ = std::move(current);
            stateSince_ = now_;
        }
        if (now_ - stateSince_ > report.stuckSecondsMax) {
            report.stuckSecondsMax = now_ - stateSince_;
            report.stuckState = state_;
        }
    }

  private:
    Runtime& rt_;
    const DesktopAds& ads_;
    std::string state_;
    double stateSince_ = 0.0;
    double now_ = 0.0;
    bool wasStarted_ = false, wasRolling_ = false, wasAd_ = false;
};

}  // namespace

FuzzReport fuzzSession(long long events, std::uint64_t seed,
                       const std::function<void(const FuzzReport&)>& progress) {
    FuzzReport report;
    // A scratch data folder for the player's store, removed with it.
    const TempFolder data("tenpin-fuzz-data");
    LoopbackResponder responder(seed);
    prepareSession(data, responder, seed);
    {
        Runtime rt;
        PhysicsWorld::install(rt);
        openUserPreferences();
        DesktopAds& ads = DesktopAds::install(rt);
        ScriptedPointer device;
        const std::unique_ptr<PointerGate> pointer = adAwarePointer(device, ads);
        Input::attach(rt, *pointer);
        scene::registerSplashScene(rt);
        scene::registerGameScene(rt);
        if (rt.loadScene(scene::kSplashSceneIndex) == nullptr) {
            Input::detach();
            Prefs::close();
            report.crashes = 1;
            return report;
        }
        GestureMaker maker(device, seed * 0x9E3779B97F4A7C15ull + 1);
        SessionWatch watch(rt, ads);
        // Once the events are made, a few seconds for the last of them to take effect.
        long long settleFrames = 300;
        while (settleFrames > 0) {
            if (device.framesLeft() == 0) {
                if (maker.events() < events) {
                    applyAction(maker.next(findTargets(rt, ads), events - maker.events()));
                } else {
                    --settleFrames;
                }
            }
            rt.frame(kFrame);
            ++report.frames;
            // The desktop SDK answers from its own thread: give it a moment now and then.
            if (report.frames % 64 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            watch.afterFrame(report);
            if (progress && report.frames % 60 == 0) {
                report.events = maker.events();
                progress(report);
            }
        }
        report.events = maker.events();
        Input::detach();
    }
    endSession();
    return report;
}

namespace {

// What a child session tells its parent: written after every batch of frames and at its end.
struct ChildReport {
    long long events = 0;
    long long nan = 0;
    double stuckSecondsMax = 0.0;
    long long frames = 0;
    int games = 0, matchedGames = 0, throws = 0, ads = 0;
    int done = 0;
};

void add(FuzzReport& total, const ChildReport& c) {
    total.events += c.events;
    total.nan += c.nan;
    total.stuckSecondsMax = std::max(total.stuckSecondsMax, c.stuckSecondsMax);
    total.frames += c.frames;
    total.games += c.games;
    total.matchedGames += c.matchedGames;
    total.throws += c.throws;
    total.ads += c.ads;
}

// The child's side of a session: its reports, then the text of the first non-finite value and
// of the longest stretch in one state, down the pipe.
[[noreturn]] void runChildSession(int fd, long long events, std::uint64_t seed) {
    const auto send = [&](const FuzzReport& r, int done) {
        const ChildReport c{r.events, r.nan,   r.stuckSecondsMax,
                            r.frames, r.games, r.matchedGames,
                            r.throws, r.ads,   done};
        (void)!::write(fd, &c, sizeof c);
    };
    const FuzzReport r = fuzzSession(events, seed, [&](const FuzzReport& p) { send(p, 0); });
    send(r, 1);
    const std::string text = r.firstNan + "\n" + r.stuckState;
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
    ::_exit(0);
}

// Everything the child wrote until it closed the pipe. A session that reports nothing for two
// minutes is hung: it is ended and `hung` set.
std::string readChild(int fd, pid_t child, bool& hung) {
    std::string bytes;
    char buffer[4096];
    hung = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 120000) == 0) {
            hung = true;
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

// The child's bytes are whole records (a pipe never splits a write this small), the last one
// done, then the text of the first non-finite value: the last record read, up to the done one,
// with the text after it in `tail`.
ChildReport lastReport(const std::string& bytes, std::string& tail) {
    ChildReport c;
    for (size_t at = 0; at + sizeof c <= bytes.size(); at += sizeof c) {
        std::memcpy(&c, bytes.data() + at, sizeof c);
        if (c.done == 1) {
            tail = bytes.substr(at + sizeof c);
            break;
        }
    }
    return c;
}

std::string howSessionEnded(bool hung, int status) {
    return hung                  ? std::string("hung")
           : WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status))
                                 : "died with status " + std::to_string(WEXITSTATUS(status));
}

void printTotals(const FuzzReport& total, const std::string& firstNan, std::ostream& out) {
    if (!firstNan.empty()) {
        out << "fuzz: first non-finite value: " << firstNan << "\n";
    }
    out << "fuzz: " << total.frames << " frames (" << total.frames / 60 << " s of game time), "
        << total.games << " games begun (" << total.matchedGames << " against the rival), "
        << total.throws << " balls thrown, " << total.ads << " full-screen ads\n";
    if (!total.stuckState.empty()) {
        out << "fuzz: the longest stretch in one state: " << total.stuckState << "\n";
    }
    char stuck[32];
    std::snprintf(stuck, sizeof stuck, "%.1f", total.stuckSecondsMax);
    out << "RESULT events=" << total.events << " crashes=" << total.crashes << " nan=" << total.nan
        << " stuck_s_max=" << stuck << std::endl;
}

}  // namespace

int runFuzz(const std::vector<std::string>& argsIn, std::ostream& out) {
    std::vector<std::string> args = argsIn;
    if (!takeSettingOverrides(args)) {
        return 2;
    }
    CommandLine cl(args);
    const long long events = cl.intOption("--events", 10000);
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    const bool verbose = cl.flag("--verbose");
    if (!cl.finish(kFuzzUsage)) {
        return 2;
    }
    if (events < 1) {
        Log::error("fuzz: --events needs a positive number");
        return 2;
    }
    Log::setQuiet(!verbose);
    FuzzReport total;
    std::string firstNan;
    // Each session runs in a child, so that one that dies is counted and the rest go on.
    for (int session = 0; total.events < events; ++session) {
        int fds[2];
        if (::pipe(fds) != 0) {
            Log::error("fuzz: no pipe");
            return 2;
        }
        const std::uint64_t sessionSeed = seed + static_cast<std::uint64_t>(session) * 7919u;
        out.flush();
        const pid_t child = ::fork();
        if (child < 0) {
            Log::error("fuzz: cannot start a session");
            return 2;
        }
        if (child == 0) {
            ::close(fds[0]);
            runChildSession(fds[1], events - total.events, sessionSeed);
        }
        ::close(fds[1]);
        bool hung = false;
        const std::string bytes = readChild(fds[0], child, hung);
        ::close(fds[0]);
        std::string tail;
        ChildReport c = lastReport(bytes, tail);
        int status = 0;
        ::waitpid(child, &status, 0);
        const bool clean = c.done == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!clean) {
            ++total.crashes;
            out << "fuzz: session " << session << " (seed " << sessionSeed << ") "
                << howSessionEnded(hung, status) << " after about " << c.events << " events\n";
            // The next session goes on from the last report, with the next seed.
            c.events = std::max<long long>(1, c.events);
            add(total, c);
            if (total.crashes >= 20) {
                break;
            }
            continue;
        }
        const size_t split = tail.find('\n');
        if (firstNan.empty() && split != std::string::npos && split > 0) {
            firstNan = tail.substr(0, split);
        }
        if (c.stuckSecondsMax >= total.stuckSecondsMax && split != std::string::npos) {
            total.stuckState = tail.substr(split + 1);
        }
        add(total, c);
        if (c.events == 0) {
            break;
        }
    }
    printTotals(total, firstNan, out);
    return total.crashes == 0 && total.nan == 0 ? 0 : 1;
}

}  // namespace tenpin::app
