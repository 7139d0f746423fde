#pragma once
// `tenpin demo`: rolls a ball into ten pins headless and reports what fell and how long the
// physics steps took.
#include <iosfwd>
#include <string>
#include <vector>

namespace tenpin::app {

int runDemo(const std::vector<std::string>& args, std::ostream& out);

}  // namespace tenpin::app
