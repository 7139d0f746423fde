/*
 * Sends each line either to the innermost LogCapture or to stderr. Captures form a stack through
 * outer_, with gCapture at its top, and one mutex guards that pointer, the quiet flag and the
 * captured lines.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

#include "platform/core/Assert.h"

namespace tenpin {
namespace {

std::mutex& logMutex() {
    // Created on first use, so logging works even from another file's static initialisation.
    static std::mutex m;
    return m;
}
LogCapture* gCapture = nullptr;
bool gQuiet = false;

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex());
    // A capture comes before the quiet flag, so it records lines even when output is off. Outer
    // captures do not see them.
    if (gCapture != nullptr) {
        gCapture->lines_.push_back({level, std::string(text)});
        return;
    }
    if (gQuiet) {
        return;
    }
    // The length is given because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
}

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}
void Log::setQuiet(bool quiet) {
    std::lock_guard lock(logMutex());
    gQuiet = quiet;
}

LogCapture::LogCapture() {
    std::lock_guard lock(logMutex());
    outer_ = gCapture;
    gCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex());
    // Runs with the mutex held, which is fine because a failed assertion writes straight to stderr
    // and not through Log.
    TENPIN_ASSERT(gCapture == this,
                  "LogCapture: a capture ended while one made after it still lives; end captures "
                  "in the reverse order they began (scope them, do not hand them around)");
    gCapture = outer_;
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(logMutex());
    return lines_;
}

std::vector<std::string> LogCapture::errors() const {
    std::lock_guard lock(logMutex());
    std::vector<std::string> out;
    for (const LogLine& line : lines_) {
        if (line.level == LogLevel::Error) {
            out.push_back(line.text);
        }
    }
    return out;
}

bool LogCapture::containsError(std::string_view fragment) const {
    // Takes no lock of its own: errors() locks the mutex, which is not recursive, so locking here
    // too would deadlock.
    for (const std::string& e : errors()) {
        if (e.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(logMutex());
    lines_.clear();
}

}  // namespace tenpin
