#pragma once
// `tenpin simulate`: headless throws with scripted swipes; one line per throw and a RESULT line.
#include <iosfwd>
#include <string>
#include <vector>

namespace tenpin::app {

int runSimulate(const std::vector<std::string>& args, std::ostream& out);

}  // namespace tenpin::app
