#pragma once
// Scripted play: one command a line, for tests and bug reports.
//   wait SECONDS               real (unscaled) seconds, counted exactly however long
//   tap X Y                    canvas coordinates (720x1280, origin bottom-left)
//   drag X1 Y1 X2 Y2 SECONDS
//   press X Y / release X Y    a finger put down and kept there (aiming), lifted later
//   key NAME                   a key by the window's name for it: "R", "Escape", "Space", "F11", …
//                              (an unknown name is an error naming the line); a chord
//                              "Ctrl+Shift+Z" holds the modifiers around the key
//   type TEXT                  the rest of the line, typed into the focused input box
//   shoot ANGLE                degrees from straight up, positive to the right
//   bot N                      the game's bot takes the next N shots
//   click NAME                 a tool's widget of that id when a tool answers (ScriptHooks::click),
//                              else taps the centre of the visible, interactable interface object NAME
//   scroll DY                  turns the mouse wheel DY notches (positive: up) over the middle
//   screenshot FILE.png
//   expect SCENE[/STATE]
//   quit
// Blank lines and lines starting with '#' are skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class ScriptOp { Wait, Tap, Drag, Press, Release, Key, KeyDown, KeyUp, Shoot, Bot, Screenshot, Expect, Quit, Click, Scroll, Type };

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
};

}  // namespace rs
