/*
 * Turns the state of the running game into a log of changes. On each call, frame() goes through
 * the scene, the screens, the buttons, the game state and the labels in that order; a pass
 * compares what it finds with the copy kept in the object, writes the differences through emit()
 * and stores the new values. Finding the clickable buttons and the waiting ball is left to free
 * functions that keep nothing between calls, so other code can ask the same questions without a
 * trace. The stream is flushed once at the end of a frame, so a reader gets that frame's lines
 * together.
 */
#include "app/PlayTrace.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/GameUtils.h"
#include "ui/UICore.h"

namespace tenpin::app {

namespace {

// Taken off the ball's height for the aim point, which puts that point level with the ball's
// underside rather than its centre.
constexpr float kBallRadius = 0.108f;
// How far down the lane from the ball the traced aim point lies, metres.
constexpr float kAimAhead = 1.6f;

// The names from below `root` down to `t`, joined by '/'.
std::string pathBelow(const Transform& root, const Transform& t) {
    std::string path = t.gameObject().name();
    // The walk stops short of root, so root's own name is not in the path; callers put the canvas
    // name in front themselves.
    for (const Transform* p = t.parent(); p != nullptr && p != &root; p = p->parent()) {
        path = p->gameObject().name() + "/" + path;
    }
    return path;
}

// A world point in window pixels (origin top-left), rounded.
std::pair<long, long> windowPixel(const Camera& cam, const Vector3& world, int drawableHeight) {
    // Screen points count y upwards from the bottom, window pixels downwards from the top, hence
    // the subtraction: with a height of 720, a y of 700 becomes 20.
    const Vector3 s = cam.worldToScreenPoint(world);
    return {std::lround(s.x), std::lround(static_cast<float>(drawableHeight) - s.y)};
}

// Looks the ball up by name on each call instead of keeping a pointer, which could dangle after a
// scene change. The result is null where there is no such object or it has no controller.
PlayControl* gameController() {
    GameObject* ball = GameObject::find("BowlingBall");
    return ball != nullptr ? ball->getComponent<PlayControl>() : nullptr;
}

}  // namespace

void PlayTrace::frame(int drawableHeight) {
    // With no active scene the last name is kept, so coming back to the same scene writes nothing.
    if (Scene* scene = rt_.activeScene(); scene != nullptr && scene->name() != scene_) {
        scene_ = scene->name();
        emit() << "scene " << scene_ << "\n";
    }
    screens();
    buttons(drawableHeight);
    game(drawableHeight);
    texts();
    out_.flush();
}

// Starts a line with the clock and returns the stream for the rest, so the caller must end the
// line itself. With a step of 0.02 s, 150 steps give "3.00 ".
std::ostream& PlayTrace::emit() {
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.2f ",
                  static_cast<double>(rt_.stepCount()) * Time::fixedDeltaTime());
    return out_ << clock;
}

void PlayTrace::screens() {
    // The names met in this frame; the last loop uses them to find the screens that no longer
    // exist.
    std::set<std::string> seen;
    for (Canvas* canvas : Canvas::roots(rt_)) {
        for (Transform* child : canvas->transform().children()) {
            const std::string name = canvas->gameObject().name() + "/" + child->gameObject().name();
            const bool active = child->gameObject().activeSelf();
            seen.insert(name);
            auto [it, added] = screens_.try_emplace(name, !active);
            if (added && !active) {
                continue;  // first seen closed: nothing to tell
            }
            if (it->second != active) {
                it->second = active;
                emit() << (active ? "shown " : "hidden ") << name << "\n";
            }
        }
    }
    // A canvas that went away (a scene unloaded) closes its screens.
    for (auto& [name, active] : screens_) {
        // The entry is marked closed, not erased: the hidden line is written once, and a screen
        // that returns open under the same name gets a new shown line.
        if (active && seen.count(name) == 0) {
            active = false;
            emit() << "hidden " << name << "\n";
        }
    }
}

void forEachClickableButton(Runtime& runtime,
                            const std::function<void(Canvas&, Button&, Vector2)>& visit) {
    for (Canvas* canvas : Canvas::roots(runtime)) {
        // Taken once per canvas: it converts from that canvas's own units to screen pixels, and
        // each canvas may be placed differently.
        const CanvasPlacement placement = canvas->fitToScreen();
        for (Button* b : canvas->gameObject().getComponentsInChildren<Button>()) {
            auto* rect = b->gameObject().getComponent<RectTransform>();
            if (rect == nullptr || !b->canClick()) {
                continue;
            }
            const CanvasRect r = rect->worldRect();
            // The centre is worked out in canvas units and converted afterwards: a rect at x 100
            // with width 60 gives 130 before the conversion.
            visit(*canvas, *b, placement.toScreen({r.x + 0.5f * r.width, r.y + 0.5f * r.height}));
        }
    }
}

std::map<std::string, std::pair<long, long>> clickableButtons(Runtime& runtime,
                                                              int drawableHeight) {
    std::map<std::string, std::pair<long, long>> now;
    forEachClickableButton(runtime, [&](Canvas& canvas, Button& b, Vector2 centre) {
        // The path is the key, so of two buttons with the same path only the one visited last is
        // kept. The y is flipped here because the visit delivers it counted from the bottom.
        now[canvas.gameObject().name() + "/" + pathBelow(canvas.transform(), b.transform())] = {
            std::lround(centre.x), std::lround(static_cast<float>(drawableHeight) - centre.y)};
    });
    return now;
}

// Works from the current scene and the static flags alone. A missing menu counts as not held,
// while a missing ball controller or main camera gives nothing, since no pixel could be worked
// out.
std::optional<BallWaiting> ballWaitingForThrow(int drawableHeight) {
    UICore* menu = UICore::UICanvas != nullptr
                       ? UICore::UICanvas->gameObject().getComponent<UICore>()
                       : nullptr;
    const bool held = menu != nullptr && menu->isGameHeld();
    PlayControl* pc = gameController();
    const Camera* cam = Camera::main();
    if (pc == nullptr || cam == nullptr) {
        return std::nullopt;
    }
    // The user's ball is home, the camera has handed the screen to the game and nothing else is
    // moving: the next swipe throws.
    const bool ready = PlayControl::isGameStarted && !UICore::isShowingUI && !held &&
                       !pc->isBallSport && !pc->isResetingBall && !PlayControl::isOverReseting &&
                       !pc->isAIShooting && pc->curPlayerIdx == 0;
    if (!ready) {
        return std::nullopt;
    }
    const Vector3 ball = pc->gameObject().transform().position();
    // The aim keeps the ball's x: a ball centre at height 0.108 and z 0 gives a point at height 0
    // and z 1.6. Both points go through the same camera, so a swipe from one to the other follows
    // the lane as drawn.
    return BallWaiting{windowPixel(*cam, ball, drawableHeight),
                       windowPixel(*cam, Vector3(ball.x, ball.y - kBallRadius, ball.z + kAimAhead),
                                   drawableHeight)};
}

void PlayTrace::buttons(int drawableHeight) {
    std::map<std::string, std::pair<long, long>> now = clickableButtons(rt_, drawableHeight);
    // Lost buttons are written before new and moved ones. A button that only moved is in both
    // maps, so it gets a fresh button line and no button-gone.
    for (const auto& [path, at] : buttons_) {
        if (now.count(path) == 0) {
            emit() << "button-gone " << path << "\n";
        }
    }
    for (const auto& [path, at] : now) {
        auto it = buttons_.find(path);
        if (it == buttons_.end() || it->second != at) {
            emit() << "button " << path << " " << at.first << " " << at.second << "\n";
        }
    }
    // Must come last, as both loops above need the previous frame's map.
    buttons_ = std::move(now);
}

void PlayTrace::game(int drawableHeight) {
    UICore* menu = UICore::UICanvas != nullptr
                       ? UICore::UICanvas->gameObject().getComponent<UICore>()
                       : nullptr;
    const bool held = menu != nullptr && menu->isGameHeld();
    if (held != held_) {
        held_ = held;
        emit() << "held " << (held ? 1 : 0) << "\n";
    }
    // An exact comparison is enough here, because the stored value is a plain copy of the one last
    // read.
    if (Time::timeScale() != timeScale_) {
        timeScale_ = Time::timeScale();
        emit() << "timescale " << timeScale_ << "\n";
    }
    // A game held by the quit dialog is still on.
    if ((PlayControl::isGameStarted || held) != started_) {
        started_ = PlayControl::isGameStarted || held;
        if (started_) {
            std::string players;
            for (const std::string& name : PlayControl::playerInfo) {
                players += (players.empty() ? "" : ",") + name;
            }
            emit() << "game started " << players << "\n";
        } else {
            emit() << "game ended\n";
        }
    }
    // coins_ starts at -1, so the first reading is written even when the balance is 0.
    if (UICore::UICanvas != nullptr && DataController::coins != coins_) {
        coins_ = DataController::coins;
        emit() << "coins " << coins_ << "\n";
    }
    if (GameUtils::isLinkingNet != linking_ || GameUtils::netState != netState_) {
        linking_ = GameUtils::isLinkingNet;
        netState_ = GameUtils::netState;
        emit() << "probe " << linking_ << " " << netState_ << "\n";
    }
    PlayControl* pc = gameController();
    const Camera* cam = Camera::main();
    if (pc == nullptr || cam == nullptr) {
        // Without a ball or a camera both flags drop, so a ball that waits or rolls once they are
        // back is written again.
        ready_ = rolling_ = false;
        return;
    }
    if (pc->isBallSport != rolling_) {
        // Only the start of a roll is written; its end just clears the flag so that the next throw
        // shows.
        rolling_ = pc->isBallSport;
        if (rolling_) {
            emit() << "thrown " << pc->curPlayerIdx << "\n";
        }
    }
    const std::optional<BallWaiting> waiting = ballWaitingForThrow(drawableHeight);
    const bool ready = waiting.has_value();
    // The ball's place is written once it stands still on the screen (the camera may still be
    // settling on the lane, which takes longer in real time at a low frame rate).
    const std::pair<long, long> at = ready ? waiting->ball : std::pair<long, long>(-1, -1);
    // Takes two frames in a row at the same pixel: a ball seen at (640, 500), (640, 498) and (640,
    // 498) is steady on the third. While no ball waits the stored pixel is (-1, -1), which no
    // waiting ball is expected to match.
    const bool steady = ready && readyPixel_ == at;
    readyPixel_ = at;
    if (steady && !ready_) {
        emit() << "ready " << waiting->ball.first << " " << waiting->ball.second << " "
               << waiting->aim.first << " " << waiting->aim.second << "\n";
    }
    // Once set, the flag holds for as long as the ball waits, even if its pixel shifts, so one
    // wait writes one ready line.
    ready_ = steady || (ready && ready_);
}

void PlayTrace::texts() {
    if (UICore::UICanvas == nullptr) {
        return;
    }
    for (const char* screen : {"ScorePanel", "GameOver"}) {
        Transform* root = UICore::UICanvas->find(screen);
        // Labels of a closed screen are not read, so what changed in the meantime is written when
        // it opens. Remembered texts outlive the closing, and a label that reads the same again
        // writes nothing.
        if (root == nullptr || !root->gameObject().activeInHierarchy()) {
            continue;
        }
        for (Text* text : root->gameObject().getComponentsInChildren<Text>()) {
            const std::string path = UICore::UICanvas->gameObject().name() + "/" +
                                     pathBelow(*UICore::UICanvas, text->transform());
            auto [it, added] = texts_.try_emplace(path, text->text());
            // A label first met empty is stored without a line. Later changes are all written,
            // including one to empty, which leaves nothing after the path.
            if ((added && !text->text().empty()) || (!added && it->second != text->text())) {
                it->second = text->text();
                emit() << "text " << path << " " << text->text() << "\n";
            }
        }
    }
}

}  // namespace tenpin::app
