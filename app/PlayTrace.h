#pragma once
// What a player would see, written as lines of text once per frame while `tenpin play --trace`
// runs, for driving the real game from outside (end-to-end tests under Xvfb with xdotool) and
// for following a session in a terminal. Only changes are written, one per line, each after the
// physics clock (the physics steps run so far times the step, seconds, two decimals: what the
// game's waits count; it stands while the game is held or a frame stalls) and a space:
//
//   scene <name>                         the active scene
//   shown <name> / hidden <name>         a screen (a child of a canvas root) opened or closed
//   button <path> <x> <y>                a button that can be clicked now, its centre in window
//                                        pixels (origin top-left); written again when it moves
//   button-gone <path>                   no longer clickable (hidden, locked or destroyed)
//   game started <player>[,<player>]     a game began with these players
//   game ended                           the game is over (finished or given up)
//   ready <x> <y> <aim x> <aim y>        the player's ball waits for a throw: where it is, and a
//                                        point 1.6 m further down the lane to swipe towards
//   thrown <player index>                a ball was launched
//   held 1 / held 0                      the game holds still (the quit dialog) or goes on
//   coins <n>                            the coin balance (once the game's interface is up)
//   probe <linking> <state>              the connectivity probe's isLinkingNet and netState
//   text <path> <text>                   a label of the score sheet or the game-over screen
//
// Paths are the object names from the canvas root down (the root's own name first), joined
// by '/'.
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {
class Button;
class Canvas;
class Runtime;
}  // namespace tenpin

namespace tenpin::app {

// Calls `visit` for each button that can be clicked now (on a rect, interactable, under an
// active canvas root), with its canvas and its centre in drawable pixels (origin bottom-left, as
// the pointer has them). It may be covered by a dialog or an ad; `EventSystem::buttonAt` tells.
void forEachClickableButton(Runtime& runtime,
                            const std::function<void(Canvas&, Button&, Vector2)>& visit);

// The buttons that can be clicked now, by path, each at its centre in window pixels (origin
// top-left): what the trace's `button` lines say.
std::map<std::string, std::pair<long, long>> clickableButtons(Runtime& runtime, int drawableHeight);

// The player's ball is home and waits for a swipe (the trace's `ready` line): where it is and a
// point 1.6 m further down the lane, in window pixels. Nothing while it does not wait.
struct BallWaiting {
    std::pair<long, long> ball;
    std::pair<long, long> aim;
};
std::optional<BallWaiting> ballWaitingForThrow(int drawableHeight);

class PlayTrace {
  public:
    PlayTrace(Runtime& runtime, std::ostream& out) : rt_(runtime), out_(out) {}

    // Compares what is on the screen with the last frame and writes the changes.
    void frame(int drawableHeight);

  private:
    void screens();
    void buttons(int drawableHeight);
    void game(int drawableHeight);
    void texts();
    std::ostream& emit();

    Runtime& rt_;
    std::ostream& out_;
    std::string scene_;
    std::map<std::string, bool> screens_;
    std::map<std::string, std::pair<long, long>> buttons_;
    std::map<std::string, std::string> texts_;
    bool started_ = false;
    bool ready_ = false;
    std::pair<long, long> readyPixel_{-1, -1};  // the ball's pixel last frame while ready
    bool rolling_ = false;
    bool held_ = false;
    float timeScale_ = 1.0f;  // the game's pace (the fast-forward runs it at 4)
    int coins_ = -1;
    int linking_ = 0;
    int netState_ = 0;
};

}  // namespace tenpin::app
