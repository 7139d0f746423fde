// The desktop binary: the game, and the developer's headless tools.
//   tenpin                 the headless demo until the window exists
//   tenpin demo [...]      rolls a ball into ten pins and reports what fell
//   tenpin simulate [...]  headless throws with scripted swipes on the game scene
//   tenpin score PINS...   a sequence of pin counts through the lane machinery; the sheet
#include <iostream>
#include <string>
#include <vector>

#include "app/DemoCommand.h"
#include "app/ScoreCommand.h"
#include "app/SimulateCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? "demo" : args.front();
    if (!args.empty()) {
        args.erase(args.begin());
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
    if (command == "--help" || command == "help") {
        std::cout << "usage: tenpin [demo [--seed S] [--frames N]]\n"
                     "       tenpin simulate [--throws N | --games N] [--swipe KIND] [--seed S]\n"
                     "       tenpin score PINS...\n";
        return 0;
    }
    std::cerr << "tenpin: unknown command \"" << command << "\"\nusage: tenpin [demo]\n";
    return 2;
}
