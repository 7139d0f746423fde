#pragma once
// `tenpin score PINS...`: plays a sequence of pin counts through the game's own lane machinery
// on a headless game scene and prints the sheet as its cells show it, then `total: <n>`.
#include <iosfwd>
#include <string>
#include <vector>

namespace tenpin::app {

// 0 on success, 2 for a refused count or bad arguments (the reason goes to `err`).
int runScore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tenpin::app
