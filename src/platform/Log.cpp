/*
 * Every line goes through Write, which offers it to the live captures and then to the console.
 * Captures enter a shared list when constructed and leave it when destroyed. The console's level
 * and switch are applied after the captures, so they never limit what a capture records.
 */
#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace rs {
namespace {

// Holds addresses only; the captures belong to whoever made them. A function-local static is ready
// even for lines logged during static initialisation.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

struct Console {
    std::shared_ptr<spdlog::logger> logger;
    LogLevel level = LogLevel::Info;
    bool enabled = true;
    Console() {
        // spdlog refuses a second logger of the same name, so the console is made once, on first
        // use. Writing to stderr leaves stdout to the program's own output.
        logger = spdlog::stderr_color_mt("reefspin");
        logger->set_pattern("%^[%l]%$ %v");
        // The logger lets everything through because Write does the filtering; spdlog's default
        // level would drop debug lines.
        logger->set_level(spdlog::level::trace);
    }
};

Console& TheConsole() {
    static Console console;
    return console;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
    // Newest capture first; a holding one ends the line's way.
    auto& captures = Captures();
    // With captures made in the order Watch A, Hold B, Watch C, a line reaches C and B, but not A
    // or the console.
    for (auto it = captures.rbegin(); it != captures.rend(); ++it) {
        (*it)->mEntries.push_back({level, std::string(message)});
        if ((*it)->mMode == LogCapture::Mode::Hold) return;
    }
    Console& console = TheConsole();
    if (!console.enabled || level < console.level) return;
    switch (level) {
        // The message is passed as an argument, not as the format, so braces in it are printed as
        // they stand.
        case LogLevel::Debug: console.logger->debug("{}", message); break;
        case LogLevel::Info: console.logger->info("{}", message); break;
        case LogLevel::Warning: console.logger->warn("{}", message); break;
        case LogLevel::Error: console.logger->error("{}", message); break;
    }
}

void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }
void SetConsoleLevel(LogLevel level) { TheConsole().level = level; }
void SetConsoleEnabled(bool enabled) { TheConsole().enabled = enabled; }

bool IsHeard(LogLevel level) {
    // Any capture is enough, whatever the level, since Write records before it filters.
    if (!Captures().empty()) return true;
    const Console& console = TheConsole();
    return console.enabled && level >= console.level;
}

}  // namespace Log

LogCapture::LogCapture(Mode mode) : mMode(mode) { Captures().push_back(this); }

// Removal is by address, so captures may end in any order.
LogCapture::~LogCapture() {
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(mEntries.begin(), mEntries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace rs
