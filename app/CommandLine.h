#pragma once
// The options of one command: `--name value` pairs and flags, read by name. Unknown or
// malformed options are reported by finish() with the command's usage line.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tenpin::app {

class CommandLine {
  public:
    explicit CommandLine(std::vector<std::string> args) : args_(std::move(args)) {}

    bool flag(const std::string& name);
    std::string option(const std::string& name, const std::string& fallback);
    std::uint64_t unsignedOption(const std::string& name, std::uint64_t fallback);
    long long intOption(const std::string& name, long long fallback);

    // True when every argument was understood; otherwise prints the errors and the usage.
    bool finish(const std::string& usage);

  private:
    std::vector<std::string> args_;
    std::set<size_t> used_;
    std::vector<std::string> errors_;
};

// Removes the first `name` from args, for a flag that must be gone before the rest is parsed
// (a command's --window, ahead of the window's own options); true when it was there.
bool takeFlag(std::vector<std::string>& args, const std::string& name);

}  // namespace tenpin::app
