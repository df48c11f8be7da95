#pragma once
// Game log: plain, warning and error lines. The texts are the game's own ("SoundMgr:No sfx named:" …),
// so callers pass finished strings; formatting stays at the call site.
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

// Lines below this level are not printed (they still reach captures).
void SetConsoleLevel(LogLevel level);
// Silence the console entirely (used by tools that print JSON on stdout).
void SetConsoleEnabled(bool enabled);
}  // namespace Log

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Collects every line logged while it lives; tests use it to check messages.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return mEntries; }
    // True when some line of that level contains the text.
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { mEntries.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogEntry> mEntries;
};

}  // namespace rs
