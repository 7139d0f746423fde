/*
 * Looks up options by name in an argument list and remembers, by index, which entries were read. A
 * lookup marks what it consumed and queues an error instead of failing at once, so a command reads
 * its options first and calls finish() last, which treats whatever is still unmarked as unknown.
 * takeFlag works on a plain list before that and erases the entry it finds.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iostream>

namespace tenpin::app {

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) {
        return false;
    }
    args.erase(it);
    return true;
}

bool CommandLine::flag(const std::string& name) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            used_.insert(i);
            return true;
        }
    }
    return false;
}

// The first match wins and repeats stay unmarked: with --seed 5 --seed 6 the result is 5, and
// finish() reports the second --seed and the 6.
std::string CommandLine::option(const std::string& name, const std::string& fallback) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            used_.insert(i);
            if (i + 1 >= args_.size()) {
                errors_.push_back(name + " needs a value");
                return fallback;
            }
            used_.insert(i + 1);
            return args_[i + 1];
        }
    }
    return fallback;
}

std::uint64_t CommandLine::unsignedOption(const std::string& name, std::uint64_t fallback) {
    const std::string text = option(name, "");
    if (text.empty()) {
        return fallback;
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: ec catches missing digits and overflow, while the end check catches
    // trailing text, as in 12x, where parsing stops after 12. A minus sign fails here too.
    if (ec != std::errc() || end != text.data() + text.size()) {
        errors_.push_back(name + " wants a whole number, not \"" + text + "\"");
        return fallback;
    }
    return value;
}

long long CommandLine::intOption(const std::string& name, long long fallback) {
    const std::string text = option(name, "");
    if (text.empty()) {
        return fallback;
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        errors_.push_back(name + " wants a whole number, not \"" + text + "\"");
        return fallback;
    }
    return value;
}

bool CommandLine::finish(const std::string& usage) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (used_.count(i) == 0) {
            errors_.push_back("unknown argument \"" + args_[i] + "\"");
        }
    }
    if (errors_.empty()) {
        return true;
    }
    for (const std::string& e : errors_) {
        std::cerr << "tenpin: " << e << "\n";
    }
    std::cerr << "usage: tenpin " << usage << "\n";
    return false;
}

}  // namespace tenpin::app
