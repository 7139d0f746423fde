// The desktop binary: the game, and the developer's headless tools.
//
//   tenpin, tenpin play  the game in a window (--screenshot PATH --frames N: a picture, then exit)
//   tenpin demo          rolls a ball into ten pins and reports what fell (headless)
//   tenpin simulate      throws with scripted swipes on the game scene (--window: drawn)
//   tenpin score PINS    a sequence of pin counts through the lane machinery; the sheet
//   tenpin fuzz          random pointer events on the whole headless game
//   tenpin soak --window the game in its window played by a script, game after game, for the
//                        sanitizers; memory and GL objects per game
#include <iostream>
#include <string>
#include <vector>

#include "app/CarryTool.h"
#include "app/DemoCommand.h"
#include "app/FuzzCommand.h"
#include "app/ScoreCommand.h"
#include "app/ScreenPicker.h"
#include "app/SimulateCommand.h"
#include "app/SoakCommand.h"
#include "app/WindowCommand.h"

namespace {

void printUsage() {
    std::cout << "usage: tenpin [play [--screenshot PATH [--frames N]] [--width W] [--height H]\n"
                 "                    [--fullscreen] [--render-scale S] [--seed S]\n"
                 "                    [--show-ad banner|interstitial|video]\n"
                 "                    [--screen NAME] [--set NAME=VALUE]... [--trace]]\n"
                 "         --screen opens one screen once the menu is up: "
              << tenpin::app::ScreenPicker::names()
              << "\n"
                 "       tenpin demo [--seed S] [--frames N]\n"
                 "       tenpin simulate [--throws N | --games N] [--swipe KIND] [--seed S]\n"
                 "                       [--window [--screenshot PATH]]\n"
                 "       tenpin score PINS...\n"
                 "       tenpin fuzz [--events N] [--seed S] [--verbose] [--set NAME=VALUE]...\n"
                 "       tenpin soak --window [--games N] [--seed S] [--probe-port P] [--speed X]\n"
                 "       tenpin carry [--mode hook|straight|rival] [--side 1-3|1-2] [--level L]\n"
                 "                    [--start X] [--offsets A..B] [--throws N] [--seed S]\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // No command, or options only: the game.
    const bool optionsOnly =
        !args.empty() && args.front().rfind("--", 0) == 0 && args.front() != "--help";
    const std::string command = args.empty() || optionsOnly ? "play" : args.front();
    if (!args.empty() && !optionsOnly) {
        args.erase(args.begin());
    }
    if (command == "play" && args.size() == 1 && args.front() == "--help") {
        printUsage();
        return 0;
    }
    if (command == "play") {
        return tenpin::app::runPlay(args, std::cout);
    }
    if (command == "demo") {
        return tenpin::app::runDemo(args, std::cout);
    }
    if (command == "score") {
        return tenpin::app::runScore(args, std::cout, std::cerr);
    }
    if (command == "simulate") {
        return tenpin::app::runSimulate(args, std::cout);
    }
    if (command == "carry") {
        return tenpin::app::runCarry(args, std::cout);
    }
    if (command == "fuzz") {
        return tenpin::app::runFuzz(args, std::cout);
    }
    if (command == "soak") {
        return tenpin::app::runSoak(args, std::cout);
    }
    if (command == "--help" || command == "help") {
        printUsage();
        return 0;
    }
    std::cerr << "tenpin: unknown command \"" << command
              << "\"\nusage: tenpin [play|demo|simulate|score|carry|fuzz|soak|help]\n";
    return 2;
}
