#pragma once
// Scripted play: one command a line, for tests and bug reports. The commands, their arguments
// and what each does are one table in Script.cpp; Help() writes it out for `reefspin help script`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class ScriptOp { Wait, Tap, Drag, Press, Release, Key, KeyDown, KeyUp, Pad, Shoot, Bot, Screenshot, Expect, Quit, Click, Scroll, Type, Background };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    std::vector<float> numbers;
    std::string text;  // key name, file name, object name, or expected SCENE[/STATE]
    int line = 0;
};

class Script {
public:
    // The commands, or none with `error` set to "<source>:<line>: <problem>".
    static std::optional<std::vector<ScriptCommand>> Parse(std::string_view text, std::string_view source,
                                                           std::string& error);
    // Reads and parses a script file; none with `error` set ("cannot read the script F", or the
    // parse error) when it fails.
    static std::optional<std::vector<ScriptCommand>> ParseFile(const std::string& file, std::string& error);
    static std::string_view OpName(ScriptOp op);
    // Every command with its arguments and what it does, one a line, after a short preamble.
    static std::string Help();
    // The names the reader accepts, in the table's order.
    static std::vector<std::string_view> CommandNames();
};

}  // namespace rs
