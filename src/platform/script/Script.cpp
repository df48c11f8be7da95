#include "platform/script/Script.h"

#include <charconv>
#include <cmath>

namespace rs {
namespace {

struct CommandShape {
    std::string_view name;
    ScriptOp op;
    int numbers;    // numbers expected
    bool text;      // one word of text expected
};
constexpr CommandShape kCommands[] = {
    {"wait", ScriptOp::Wait, 1, false},     {"tap", ScriptOp::Tap, 2, false},
    {"drag", ScriptOp::Drag, 5, false},     {"key", ScriptOp::Key, 0, true},
    {"shoot", ScriptOp::Shoot, 1, false},   {"bot", ScriptOp::Bot, 1, false},
    {"screenshot", ScriptOp::Screenshot, 0, true}, {"expect", ScriptOp::Expect, 0, true},
    {"quit", ScriptOp::Quit, 0, false},     {"press", ScriptOp::Press, 2, false},
    {"release", ScriptOp::Release, 2, false},
};

std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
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

bool ParseNumber(std::string_view s, float& out) {
    const char* b = s.data();
    const auto r = std::from_chars(b, b + s.size(), out);
    return r.ec == std::errc() && r.ptr == b + s.size() && std::isfinite(out);
}

}  // namespace

std::string_view Script::OpName(ScriptOp op) {
    for (const CommandShape& s : kCommands)
        if (s.op == op) return s.name;
    return "?";
}

std::optional<std::vector<ScriptCommand>> Script::Parse(std::string_view text, std::string_view source,
                                                        std::string& error) {
    std::vector<ScriptCommand> out;
    int lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& what) {
        error = std::string(source) + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = Split(line);
        if (words.empty() || words[0][0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        const CommandShape* shape = nullptr;
        for (const CommandShape& s : kCommands)
            if (s.name == words[0]) shape = &s;
        if (!shape) return fail("unknown command " + Quoted(words[0]));
        const std::size_t want = static_cast<std::size_t>(shape->numbers) + (shape->text ? 1 : 0);
        if (words.size() - 1 != want) {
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
        if ((cmd.op == ScriptOp::Wait || cmd.op == ScriptOp::Drag) && cmd.numbers.back() < 0)
            return fail("a time cannot be negative");
        if (cmd.op == ScriptOp::Bot && (cmd.numbers[0] < 1 || cmd.numbers[0] != std::floor(cmd.numbers[0])))
            return fail("'bot' takes a whole number of shots (1 or more)");
        if (cmd.op == ScriptOp::Expect && (cmd.text.front() == '/' || cmd.text.back() == '/'))
            return fail("'expect' takes SCENE or SCENE/STATE");
        out.push_back(std::move(cmd));
        if (end == text.size()) break;
    }
    return out;
}

}  // namespace rs
