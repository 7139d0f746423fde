#pragma once
// `tenpin fuzz`: the whole game, headless, played by a random pointer. From the loading screen
// on, random presses, drags and releases (many on the buttons that can be clicked and on the
// ball, others anywhere, off the screen, or at positions that are not numbers) go through the
// pointer gate the window uses, so that they reach the menus, the matching, the full-screen ads
// and the throws as a finger's would. Now and then it also presses the back key or asks for an
// ad. The matching's connectivity probe goes to a responder on the loopback interface that
// answers online three times in four; the player's store lives in a scratch data folder.
//
// After every frame it looks for values that are not finite where the game keeps its state
// (the pointer, every object's pose, the ball's velocity, the throw's numbers), and it measures
// how long the game stays in one state (scene, screens, game, turn, ball, ad) without a change.
// A session runs in a child process; one that dies is a crash, counted, and the next session
// goes on with the events left, from the next seed.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tenpin::app {

struct FuzzReport {
    long long events = 0;          // pointer events made
    int crashes = 0;               // sessions that died (a signal, a sanitizer's report)
    long long nan = 0;             // frames after which a value of the game's state was not finite
    double stuckSecondsMax = 0.0;  // the longest stretch of game time in one state
    // What the session went through, to tell that the events reached every part of the game.
    long long frames = 0;
    int games = 0;           // games begun
    int matchedGames = 0;    // of them against the rival
    int throws = 0;          // balls launched, the rival's too
    int ads = 0;             // full-screen ads shown
    std::string firstNan;    // what was found first, for the report
    std::string stuckState;  // the state of the longest stretch
};

// One session in this process: `events` pointer events from `seed`, then a few seconds of
// frames for the last of them to take effect. `progress`, when given, hears the report so far
// once a second of game time.
FuzzReport fuzzSession(long long events, std::uint64_t seed,
                       const std::function<void(const FuzzReport&)>& progress = {});

// The command: --events N (default 10000) --seed S (default 1), --set NAME=VALUE settings;
// --verbose lets the game's log through to standard error.
// Prints `RESULT events= crashes= nan= stuck_s_max=`; exits 1 when a session crashed or a
// value went non-finite.
int runFuzz(const std::vector<std::string>& args, std::ostream& out);

}  // namespace tenpin::app
