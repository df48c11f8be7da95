#include <gtest/gtest.h>

#include <optional>

#include "platform/Log.h"

namespace rs {
namespace {

// Whether a line of a level reaches anyone: a capture hears every level, the console those from
// its level up, and nothing while it is off.
TEST(Log, IsHeardByACaptureOrTheConsoleAtItsLevel) {
    struct Case {
        bool console;
        LogLevel consoleLevel;
        bool capture;
        LogLevel line;
        bool heard;
    };
    const Case cases[] = {
        {false, LogLevel::Info, false, LogLevel::Error, false}, {false, LogLevel::Info, true, LogLevel::Debug, true},
        {true, LogLevel::Info, false, LogLevel::Info, true},    {true, LogLevel::Info, false, LogLevel::Debug, false},
        {true, LogLevel::Error, false, LogLevel::Warning, false}, {true, LogLevel::Error, true, LogLevel::Warning, true},
    };
    for (const Case& c : cases) {
        Log::SetConsoleEnabled(c.console);
        Log::SetConsoleLevel(c.consoleLevel);
        std::optional<LogCapture> capture;
        if (c.capture) capture.emplace(LogCapture::Mode::Hold);
        EXPECT_EQ(Log::IsHeard(c.line), c.heard) << c.console << " " << int(c.consoleLevel) << " " << c.capture << " "
                                                 << int(c.line);
    }
    Log::SetConsoleEnabled(true);
    Log::SetConsoleLevel(LogLevel::Info);
}

}  // namespace
}  // namespace rs
