#pragma once
// Game log: debug, plain, warning and error lines. Debug lines carry bulk (a whole map text) that
// only a developer asking for everything wants to see. The texts are the game's own ("SoundMgr:No sfx named:" …),
// so callers pass finished strings; formatting stays at the call site.
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
void Debug(std::string_view message);
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

// Lines below this level are not printed (they still reach captures).
void SetConsoleLevel(LogLevel level);
// Silence the console entirely (used by tools that print JSON on stdout).
void SetConsoleEnabled(bool enabled);
// True when a line of this level would reach the console or a capture: a line that is costly to
// make (a record's every field) is only made then.
bool IsHeard(LogLevel level);
}  // namespace Log

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Collects every line logged while it lives; tests use it to check messages. A capture made with
// Mode::Hold keeps the lines to itself: neither the console nor the captures made before it see
// them (a check that words its findings itself, such as a map tried on the game's reader).
class LogCapture {
public:
    enum class Mode { Watch, Hold };
    explicit LogCapture(Mode mode = Mode::Watch);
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
    Mode mMode;
};

}  // namespace rs
