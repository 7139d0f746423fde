#pragma once
// Process-wide log with an info and an error channel. Lines go to standard error unless a
// LogCapture is alive, in which case they are collected for the test that owns it.
#include <string>
#include <string_view>
#include <vector>

namespace tenpin {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void info(std::string_view text);
    static void error(std::string_view text);
    // Silences standard error output (lines are still captured); for noisy tools and benches.
    static void setQuiet(bool quiet);

  private:
    static void write(LogLevel level, std::string_view text);
};

// Collects every log line written while it lives. Captures nest: the innermost one collects.
// Not thread-safe against concurrent writers beyond the lock inside Log.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> errors() const;
    bool containsError(std::string_view fragment) const;
    void clear();

  private:
    friend class Log;
    std::vector<LogLine> lines_;
    LogCapture* outer_ = nullptr;
};

}  // namespace tenpin
