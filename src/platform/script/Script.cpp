/*
 * Turns the text of a play script into a list of checked commands, and writes the script help.
 * Parse takes one line at a time, cuts it into words with Split, finds the row of kCommands that
 * the first word names, and checks the word count, the numbers and the key or button names. The
 * first bad line ends the parse with a message and no commands. Help, CommandNames and OpName read
 * the same table, so a new command needs a row there, plus any checks of its values in Parse.
 */
#include "platform/script/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace rs {
namespace {

// One row of the command table. Parse reads the text from the first word after the command and the
// numbers from that same word on, so a row may set `numbers` or `text` but not both.
struct CommandShape {
    std::string_view name;
    ScriptOp op;
    int numbers;    // numbers expected
    bool text;      // one word of text expected
    // Handled before the word count is checked, so `numbers` has no effect in such a row.
    bool rest;      // the text is the rest of the line, spaces and all
    std::string_view args;  // how the help writes the arguments
    std::string_view what;  // what the command does, for the help
};
// The one list of script commands: the reader accepts these and the help lists them.
constexpr CommandShape kCommands[] = {
    {"wait", ScriptOp::Wait, 1, false, false, "SECONDS", "let this many real seconds pass (counted exactly)"},
    {"tap", ScriptOp::Tap, 2, false, false, "X Y", "touch a canvas point and lift at once"},
    {"drag", ScriptOp::Drag, 5, false, false, "X1 Y1 X2 Y2 SECONDS", "touch, move to the second point over the time, lift"},
    {"press", ScriptOp::Press, 2, false, false, "X Y", "put a finger down and keep it there (aiming)"},
    {"release", ScriptOp::Release, 2, false, false, "X Y", "lift the finger at that point (a shot leaves)"},
    {"key", ScriptOp::Key, 0, true, false, "NAME",
     "press and release a key: R, Escape, Space, F11, ...; Ctrl+Shift+Z holds the modifiers around it"},
    {"keydown", ScriptOp::KeyDown, 0, true, false, "NAME", "hold a key (or Shift, Ctrl, Alt) down until its keyup"},
    {"keyup", ScriptOp::KeyUp, 0, true, false, "NAME", "let a held key go"},
    {"pad", ScriptOp::Pad, 0, true, false, "BUTTON", "press and release a gamepad button: a, b, start, dpdown, ..."},
    {"type", ScriptOp::Type, 0, true, true, "TEXT", "type the rest of the line into the focused input box"},
    {"shoot", ScriptOp::Shoot, 1, false, false, "ANGLE", "shoot at ANGLE degrees from straight up, positive to the right"},
    {"bot", ScriptOp::Bot, 1, false, false, "N", "let the bot (play --bot-style) take the next N shots"},
    {"click", ScriptOp::Click, 0, true, false, "NAME",
     "press the button (or the editor's widget) named NAME; an error when it is not shown; NAME|NAME2|...: the first of them that is shown"},
    {"scroll", ScriptOp::Scroll, 1, false, false, "DY", "turn the mouse wheel DY notches over the middle (positive: up)"},
    {"screenshot", ScriptOp::Screenshot, 0, true, false, "FILE.png", "write the current frame to a PNG file"},
    {"expect", ScriptOp::Expect, 0, true, false, "SCENE[/STATE]",
     "fail unless this scene (and state) is showing; with --status, print a status line"},
    {"background", ScriptOp::Background, 0, false, false, "",
     "send the game to the background and bring it back, as a minimised window restored"},
    {"quit", ScriptOp::Quit, 0, false, false, "", "end the run (the script's end does too)"},
};

// The game controller's buttons by SDL's names.
constexpr std::string_view kPadButtons[] = {"a",          "b",         "x",           "y",            "back",
                                            "guide",      "start",     "leftstick",   "rightstick",   "leftshoulder",
                                            "rightshoulder", "dpup",   "dpdown",      "dpleft",       "dpright"};

// Cuts a line at runs of spaces and tabs. The words are views into `line`, so they live no longer
// than its text, and Parse uses their addresses to find where a word starts. A blank line gives no
// words.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave `start` at the end of the line; without the test they would add an
        // empty word, and Parse reads the first character of words[0].
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// 'word', built by appending (GCC 12 warns falsely about "'" + std::string).
std::string Quoted(std::string_view word) {
    std::string out;
    out.reserve(word.size() + 2);
    out += '\'';
    out.append(word);
    out += '\'';
    return out;
}

// The keys a script can press, by the names the window gives them (SDL's key names of one word):
// these, the letters A to Z, the digits, F1 to F24 and the punctuation keys.
constexpr std::string_view kNamedKeys[] = {"Escape", "Space", "Return", "Tab",      "Backspace", "Delete",
                                           "Insert", "Home",  "End",    "PageUp",   "PageDown",  "Left",
                                           "Right",  "Up",    "Down",   "CapsLock", "Pause"};

// An exact match with case: `R` is a key, `r` is not. The name must not be empty, because name[0]
// is read; Parse keeps to this, since its words and what it leaves of a chord have at least one
// character.
bool IsKeyName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::string_view("-=[]\\;',./`").find(c) != std::string_view::npos;
    }
    // from_chars has to use up what follows the F, so `F1x` fails, and the test of name[1] turns
    // down `F05`, which would otherwise read as 5. Returning here is final because no name in
    // kNamedKeys starts with F.
    if (name[0] == 'F' && name.size() <= 3) {
        int n = 0;
        const auto r = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        return r.ec == std::errc() && r.ptr == name.data() + name.size() && n >= 1 && n <= 24 && name[1] != '0';
    }
    for (std::string_view k : kNamedKeys)
        if (k == name) return true;
    return false;
}

// A known key name close to a mistyped one ("Escap", "escape", "r"), or empty.
std::string NearestKeyName(std::string_view name) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // tolower is undefined for a negative char, hence the cast to unsigned char first.
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    // Edit distance, for short words.
    auto distance = [](const std::string& a, const std::string& b) {
        // One row of the edit distance table, reused for each letter of `a`: row[j] is the cost of
        // turning the letters of `a` read so far into the first j letters of `b`.
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            // The previous row's value one column to the left, kept aside because row[j - 1] has
            // been overwritten by the time column j needs it.
            std::size_t diag = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                const std::size_t up = row[j];
                // The cheapest of dropping a letter, adding one, or swapping one, which is free
                // when the two letters match.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diag = up;
            }
        }
        return row[b.size()];
    };
    // One character is tried in upper case and nothing else, so `r` gives `R`. The search below
    // would offer `Up` for it, which is two edits away.
    if (name.size() == 1) {
        const std::string upper(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
        return IsKeyName(upper) ? upper : std::string();
    }
    const std::string want = lower(name);
    std::string best;
    // Starting at 3 lets through names at most two edits away, and the strict comparison keeps the
    // earlier name in a tie. `Escap` is one edit from `Escape`.
    std::size_t bestDistance = 3;
    for (std::string_view k : kNamedKeys) {
        const std::size_t d = distance(want, lower(k));
        if (d < bestDistance) {
            bestDistance = d;
            best = std::string(k);
        }
    }
    return best;
}

// The whole word must be a number, so `12px` fails, though `out` may then already hold 12.
// from_chars takes no leading plus sign, so `+5` fails too. It does accept `inf` and `nan`, which
// isfinite turns down.
bool ParseNumber(std::string_view s, float& out) {
    const char* b = s.data();
    const auto r = std::from_chars(b, b + s.size(), out);
    return r.ec == std::errc() && r.ptr == b + s.size() && std::isfinite(out);
}

}  // namespace

std::string Script::Help() {
    std::string out =
        "A script is a text file of commands, one a line; blank lines and lines starting with # are skipped.\n"
        "Points are canvas coordinates: 720x1280, origin bottom-left. A bad line is an error naming its line.\n\n";
    for (const CommandShape& s : kCommands) {
        std::string left(2, ' ');
        left.append(s.name);
        if (!s.args.empty()) {
            left += ' ';
            left.append(s.args);
        }
        // Pads the name and arguments to the column where descriptions start. For a longer left
        // part resize would cut it off, so that gets two spaces instead.
        if (left.size() < 28) left.resize(28, ' ');
        else left += "  ";
        out += left;
        // What it does, wrapped at about 100 columns under its own column.
        std::string_view what = s.what;
        while (what.size() > 72) {
            // The search starts at index 72, so a line holds up to 72 characters and the space at
            // the break is dropped. With no space to break at, the rest is written in one piece.
            std::size_t cut = what.rfind(' ', 72);
            if (cut == std::string_view::npos) break;
            out.append(what.substr(0, cut));
            out += '\n';
            out.append(28, ' ');
            what.remove_prefix(cut + 1);
        }
        out.append(what);
        out += '\n';
    }
    return out;
}

// The views point at the table's string literals, so they stay valid for the whole run.
std::vector<std::string_view> Script::CommandNames() {
    std::vector<std::string_view> out;
    for (const CommandShape& s : kCommands) out.push_back(s.name);
    return out;
}

// Each op has a row now, so `?` would mean that one was added to the enum but not to the table.
std::string_view Script::OpName(ScriptOp op) {
    for (const CommandShape& s : kCommands)
        if (s.op == op) return s.name;
    return "?";
}

// All or nothing: commands gathered before a bad line are dropped. Lines count from 1, with blank
// and comment lines included, and each command keeps its number for messages at run time. An empty
// text gives an empty list, not an error, and `error` is left alone on success.
std::optional<std::vector<ScriptCommand>> Script::Parse(std::string_view text, std::string_view source,
                                                        std::string& error) {
    std::vector<ScriptCommand> out;
    int lineNo = 0;
    std::size_t pos = 0;
    // Returns nullopt so that a check can set the message and leave Parse in one statement.
    auto fail = [&](const std::string& what) {
        error = std::string(source) + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    // With `<=`, an empty text and the empty stretch after a final newline get a pass too, which
    // the blank line test skips.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // ParseFile reads in binary, so a Windows line end leaves a carriage return that would
        // stick to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = Split(line);
        // A # marks a comment just at the start of the first word. In `tap 1 2 # here` it is one
        // more word, and the count check fails.
        if (words.empty() || words[0][0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        const CommandShape* shape = nullptr;
        for (const CommandShape& s : kCommands)
            if (s.name == words[0]) shape = &s;
        if (!shape) return fail("unknown command " + Quoted(words[0]));
        const std::size_t want = static_cast<std::size_t>(shape->numbers) + (shape->text ? 1 : 0);
        // The text keeps its inner spaces, and a # in it is plain text: `type two  words` followed
        // by blanks gives `two  words`.
        if (shape->rest) {
            if (words.size() < 2) return fail(Quoted(shape->name) + " takes a text");
            ScriptCommand cmd;
            cmd.op = shape->op;
            cmd.line = lineNo;
            // From the first word after the command to the end of the line (trailing blanks go).
            std::string_view rest = line.substr(static_cast<std::size_t>(words[1].data() - line.data()));
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
            cmd.text = std::string(rest);
            out.push_back(std::move(cmd));
            if (end == text.size()) break;
            continue;
        }
        if (words.size() - 1 != want) {
            // Naming one kind of argument is enough, as no row mixes numbers and text.
            std::string need = shape->numbers ? std::to_string(shape->numbers) + " number(s)" : shape->text ? "one word" : "nothing";
            return fail(Quoted(shape->name) + " takes " + need);
        }
        ScriptCommand cmd;
        cmd.op = shape->op;
        cmd.line = lineNo;
        if (shape->text) cmd.text = std::string(words[1]);
        for (int k = 0; k < shape->numbers; ++k) {
            float v = 0;
            if (!ParseNumber(words[1 + static_cast<std::size_t>(k)], v))
                return fail(Quoted(words[1 + static_cast<std::size_t>(k)]) + " is not a number");
            cmd.numbers.push_back(v);
        }
        // The time is the last number of both commands. Zero passes: such a wait ends in the frame
        // it starts, and such a drag jumps to its end point.
        if ((cmd.op == ScriptOp::Wait || cmd.op == ScriptOp::Drag) && cmd.numbers.back() < 0)
            return fail("a time cannot be negative");
        // `bot 3` passes, while `bot 0` and `bot 2.5` fail.
        if (cmd.op == ScriptOp::Bot && (cmd.numbers[0] < 1 || cmd.numbers[0] != std::floor(cmd.numbers[0])))
            return fail("'bot' takes a whole number of shots (1 or more)");
        // IsKeyName does not know the bare modifiers, so they are let through by name. A chord
        // such as `Ctrl+Z` is an error here; it belongs to `key`.
        if ((cmd.op == ScriptOp::KeyDown || cmd.op == ScriptOp::KeyUp) && !IsKeyName(cmd.text) &&
            cmd.text != "Shift" && cmd.text != "Ctrl" && cmd.text != "Alt") {
            const std::string near = NearestKeyName(cmd.text);
            return fail("unknown key " + Quoted(cmd.text) + (near.empty() ? "" : " (did you mean " + Quoted(near) + "?)"));
        }
        if (cmd.op == ScriptOp::Pad &&
            std::find(std::begin(kPadButtons), std::end(kPadButtons), cmd.text) == std::end(kPadButtons))
            return fail("unknown pad button " + Quoted(cmd.text) + " (a, b, x, y, start, back, dpup, dpdown, dpleft, dpright, …)");
        if (cmd.op == ScriptOp::Key) {
            // A chord's modifiers first ("Ctrl+Shift+Z"), then the key itself.
            std::string_view key = cmd.text;
            // Takes modifiers in whatever order they are written, repeating until a pass removes
            // nothing: `Shift+Ctrl+Z` loses Shift in the first pass and Ctrl in the second. A bare
            // `Ctrl+` keeps its prefix and fails as an unknown key.
            for (bool more = true; more;) {
                more = false;
                for (std::string_view m : {"Ctrl+", "Shift+", "Alt+"})
                    if (key.size() > m.size() && key.starts_with(m)) {
                        key.remove_prefix(m.size());
                        more = true;
                    }
            }
            // The check needs the key alone, but cmd.text keeps the full chord, which ScriptPlayer
            // splits again when it plays the command.
            if (!IsKeyName(key)) {
                const std::string near = NearestKeyName(key);
                return fail("unknown key " + Quoted(key) + (near.empty() ? "" : " (did you mean " + Quoted(near) + "?)"));
            }
        }
        // `/Game` would name no scene, and `Main/` would leave an empty state, which ScriptPlayer
        // takes to mean that no state was asked for.
        if (cmd.op == ScriptOp::Expect && (cmd.text.front() == '/' || cmd.text.back() == '/'))
            return fail("'expect' takes SCENE or SCENE/STATE");
        out.push_back(std::move(cmd));
        if (end == text.size()) break;
    }
    return out;
}

std::optional<std::vector<ScriptCommand>> Script::ParseFile(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The commands hold copies of their text, so the temporary string may go once Parse returns.
    // The file name becomes the source that parse errors begin with.
    return Parse(ss.str(), file, error);
}

}  // namespace rs
