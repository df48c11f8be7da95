/*
 * Answers questions about named actions by looking the name up in one process-wide table and
 * asking Input about the keys and pad parts bound to it. The table begins as the built-in defaults
 * and is replaced as a whole once LoadText has accepted a mapping, so a failed load leaves the
 * former bindings working. The hint methods read the same table, so on-screen texts follow a
 * remapping. No lock guards the table, so loading must not overlap with reads from another thread.
 */
#include "platform/input/InputMap.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/input/Input.h"

namespace rs {
namespace {

// std::less<> lets the maps be searched with a string_view, without building a string for each
// query.
struct Maps {
    std::map<std::string, ButtonBinding, std::less<>> buttons;
    std::map<std::string, AxisBinding, std::less<>> axes;
};

// Order matters within a list: the hints show the first name. A key may serve several actions, as
// Escape does for Menu and Back, and each of them then reports it.
Maps Defaults() {
    Maps m;
    m.buttons["Fire"] = {{"Space", "Return", "Keypad Enter"}, {"a"}};
    m.buttons["Fine"] = {{"Left Shift", "Right Shift"}, {"leftshoulder", "rightshoulder"}};
    m.buttons["Laser"] = {{"L"}, {"x"}};
    m.buttons["Spin"] = {{"S"}, {"y"}};
    m.buttons["Menu"] = {{"Escape"}, {"start"}};
    m.buttons["Back"] = {{"Escape"}, {"b"}};
    m.buttons["Submit"] = {{"Return", "Keypad Enter", "Space"}, {"a"}};
    m.axes["Horizontal"] = {{"Right", "D"}, {"Left", "A"}, {"dpright"}, {"dpleft"}, "leftx"};
    // The minus flips the stick, because SDL's vertical axes grow downwards while this axis is
    // positive for up.
    m.axes["Vertical"] = {{"Up", "W"}, {"Down"}, {"dpup"}, {"dpdown"}, "-lefty"};
    return m;
}

Maps& M() {
    // Built on first use, so the order in which other statics start does not matter.
    static Maps m = Defaults();
    return m;
}

template <class Pred>
bool AnyOf(const std::vector<std::string>& names, Pred pred) {
    for (const auto& n : names)
        if (pred(n)) return true;
    return false;
}

// A missing key is no error and leaves the list as it was, while an empty list clears it. The
// names are gathered aside and moved over at the end, so a bad entry does not leave half a list.
bool ReadNames(const nlohmann::json& j, const char* key, std::vector<std::string>& out, std::string& error,
               const std::string& where) {
    if (!j.contains(key)) return true;
    const auto& v = j.at(key);
    if (!v.is_array()) {
        error = where + "." + key + " must be a list of names";
        return false;
    }
    std::vector<std::string> names;
    for (const auto& n : v) {
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = where + "." + key + " holds something that is not a name";
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    out = std::move(names);
    return true;
}

}  // namespace

bool InputMap::GetButton(std::string_view name) {
    const auto it = M().buttons.find(name);
    // A name with no binding is taken for a key name, so GetButton("R") asks for the R key.
    if (it == M().buttons.end()) return Input::GetKey(name);
    return AnyOf(it->second.keys, [](const std::string& k) { return Input::GetKey(k); }) ||
           AnyOf(it->second.pad, [](const std::string& b) { return Input::GetPadButton(b); });
}

bool InputMap::GetButtonDown(std::string_view name) {
    const auto it = M().buttons.find(name);
    if (it == M().buttons.end()) return Input::GetKeyDown(name);
    // Each key is judged by itself: pressing Return while Space is held gives Fire a second press,
    // although the action was already held.
    return AnyOf(it->second.keys, [](const std::string& k) { return Input::GetKeyDown(k); }) ||
           AnyOf(it->second.pad, [](const std::string& b) { return Input::GetPadButtonDown(b); });
}

bool InputMap::GetButtonUp(std::string_view name) {
    const auto it = M().buttons.find(name);
    if (it == M().buttons.end()) return Input::GetKeyUp(name);
    // Likewise, letting go of one of two held keys reports a release while GetButton still answers
    // true.
    return AnyOf(it->second.keys, [](const std::string& k) { return Input::GetKeyUp(k); }) ||
           AnyOf(it->second.pad, [](const std::string& b) { return Input::GetPadButtonUp(b); });
}

bool InputMap::HasAxis(std::string_view name) { return M().axes.find(name) != M().axes.end(); }

float InputMap::GetAxis(std::string_view name) {
    const auto it = M().axes.find(name);
    if (it == M().axes.end()) return 0.0f;
    const AxisBinding& a = it->second;
    auto held = [](const std::string& k) { return Input::GetKey(k); };
    auto pad = [](const std::string& b) { return Input::GetPadButton(b); };
    // Keys and pad buttons come before the stick, and the positive side comes first, so holding
    // Left and Right together gives 1 and not 0.
    if (AnyOf(a.positive, held) || AnyOf(a.padPositive, pad)) return 1.0f;
    if (AnyOf(a.negative, held) || AnyOf(a.padNegative, pad)) return -1.0f;
    if (a.padAxis.empty()) return 0.0f;
    // For "-lefty" the axis read is "lefty", and a stick value of -0.5 comes out as 0.5.
    if (a.padAxis[0] == '-') return -Input::GetPadAxis(std::string_view(a.padAxis).substr(1));
    return Input::GetPadAxis(a.padAxis);
}

bool InputMap::LoadText(std::string_view text, std::string_view source, std::string& error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string(source) + ": not a valid mapping (JSON error at byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double is an out_of_range, not a parse_error.
        error = std::string(source) + ": not a valid mapping (" + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        error = std::string(source) + ": the mapping must be an object with \"buttons\" and \"axes\"";
        return false;
    }
    // Starts from the defaults and not from the bindings in force, so loading a second mapping
    // keeps nothing of the first.
    Maps m = Defaults();
    // Both sections are checked before any entry is read, because the loops below rely on their
    // items having real names. Other sections are ignored.
    for (const char* section : {"buttons", "axes"}) {
        if (!j.contains(section)) continue;
        if (!j.at(section).is_object()) {
            error = std::string(source) + ": \"" + section + "\" must be an object of names";
            return false;
        }
    }
    std::string problem;
    if (j.contains("buttons"))
        for (const auto& [name, v] : j.at("buttons").items()) {
            const std::string where = "buttons." + name;
            if (!v.is_object()) {
                problem = where + " must be an object";
                break;
            }
            // Works on a copy of the default, so a mapping that gives Fire just "keys" keeps its
            // pad button. A new name starts with empty lists, and once listed it no longer falls
            // back to the key of the same name.
            ButtonBinding b = m.buttons[name];
            if (!ReadNames(v, "keys", b.keys, problem, where) || !ReadNames(v, "pad", b.pad, problem, where)) break;
            m.buttons[name] = std::move(b);
        }
    // Skipped after a problem with a button, so the error tells of the first one found.
    if (problem.empty() && j.contains("axes"))
        for (const auto& [name, v] : j.at("axes").items()) {
            const std::string where = "axes." + name;
            if (!v.is_object()) {
                problem = where + " must be an object";
                break;
            }
            AxisBinding a = m.axes[name];
            if (!ReadNames(v, "positive", a.positive, problem, where) ||
                !ReadNames(v, "negative", a.negative, problem, where) ||
                !ReadNames(v, "padPositive", a.padPositive, problem, where) ||
                !ReadNames(v, "padNegative", a.padNegative, problem, where))
                break;
            if (v.contains("padAxis")) {
                if (!v.at("padAxis").is_string()) {
                    problem = where + ".padAxis must be a name";
                    break;
                }
                // Unlike the names in lists, an empty one is accepted here; the axis then has no
                // stick and GetAxis stops at 0.
                a.padAxis = v.at("padAxis").get<std::string>();
            }
            m.axes[name] = std::move(a);
        }
    if (!problem.empty()) {
        error = std::string(source) + ": " + problem;
        return false;
    }
    // The one place where a load takes effect; the failures above return before it.
    M() = std::move(m);
    return true;
}

bool InputMap::Load(const std::filesystem::path& file, std::string& error) {
    // Binary mode keeps the bytes as they are in the file, so the position in a JSON error matches
    // it.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), file.string(), error);
}

// A button wins over an axis of the same name, and an unknown name gives an empty text. Axis keys
// are paired by position up to the shorter list: the default Horizontal reads "Left/Right / A/D",
// while Vertical reads "Down/Up" and its W is left out.
std::string InputMap::KeysText(std::string_view name) {
    std::vector<std::string> keys;
    if (auto b = M().buttons.find(name); b != M().buttons.end()) keys = b->second.keys;
    else if (auto a = M().axes.find(name); a != M().axes.end()) {
        for (std::size_t i = 0; i < a->second.negative.size() && i < a->second.positive.size(); ++i)
            keys.push_back(a->second.negative[i] + "/" + a->second.positive[i]);
    }
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : " / ") + k;
    return out;
}

std::string InputMap::KeyGlyph(std::string_view key) {
    static const std::map<std::string, std::string, std::less<>> glyphs{
        {"Left", "\u2190"},         {"Right", "\u2192"},        {"Up", "\u2191"},          {"Down", "\u2193"},
        {"Left Shift", "Shift"},    {"Right Shift", "Shift"},  {"Left Ctrl", "Ctrl"},     {"Right Ctrl", "Ctrl"},
        {"Left Alt", "Alt"},        {"Right Alt", "Alt"},      {"Escape", "Esc"},         {"Keypad Enter", "Enter"},
    };
    // Keys without an entry show their own name, as "Space" does.
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    return std::string(key);
}

std::string InputMap::PadGlyph(std::string_view button) {
    static const std::map<std::string, std::string, std::less<>> glyphs{
        {"a", "A"},          {"b", "B"},           {"x", "X"},          {"y", "Y"},
        {"back", "Back"},    {"guide", "Guide"},   {"start", "Start"},  {"leftstick", "L3"},
        {"rightstick", "R3"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"dpup", "D-pad \u2191"},
        {"dpdown", "D-pad \u2193"}, {"dpleft", "D-pad \u2190"}, {"dpright", "D-pad \u2192"},
        {"leftx", "L stick"}, {"lefty", "L stick"}, {"rightx", "R stick"}, {"righty", "R stick"},
        {"lefttrigger", "LT"}, {"righttrigger", "RT"},
    };
    if (auto it = glyphs.find(button); it != glyphs.end()) return it->second;
    return std::string(button);
}

std::string InputMap::ButtonHint(std::string_view name, InputDevice device) {
    const auto it = M().buttons.find(name);
    // An unbound name is a key name here too, as in GetButton, so it has a keyboard hint but none
    // for the pad.
    if (it == M().buttons.end()) return device == InputDevice::Gamepad ? std::string() : KeyGlyph(name);
    // The pointer has no names of its own, so it shares the keyboard's: Fire gives "Space" for
    // both and "A" for the pad.
    const auto& names = device == InputDevice::Gamepad ? it->second.pad : it->second.keys;
    if (names.empty()) return {};
    return device == InputDevice::Gamepad ? PadGlyph(names.front()) : KeyGlyph(names.front());
}

std::string InputMap::AxisHint(std::string_view name, InputDevice device) {
    const auto it = M().axes.find(name);
    if (it == M().axes.end()) return {};
    const AxisBinding& a = it->second;
    if (device != InputDevice::Gamepad) {
        // Both ends are needed for a pair; with one side unbound there is no hint.
        if (a.negative.empty() || a.positive.empty()) return {};
        return KeyGlyph(a.negative.front()) + "/" + KeyGlyph(a.positive.front());
    }
    // Pad buttons are preferred to the stick, which is named when either direction has no button.
    if (!a.padNegative.empty() && !a.padPositive.empty()) {
        std::string neg = PadGlyph(a.padNegative.front()), pos = PadGlyph(a.padPositive.front());
        // "D-pad ←" and "D-pad →" read as "D-pad ←/→".
        constexpr std::string_view kDpad = "D-pad ";
        if (neg.starts_with(kDpad) && pos.starts_with(kDpad)) return std::string(kDpad) + neg.substr(kDpad.size()) + "/" + pos.substr(kDpad.size());
        return neg + "/" + pos;
    }
    if (a.padAxis.empty()) return {};
    // The minus is a direction and not part of the name, and PadGlyph would not find "-lefty";
    // without it the hint is "L stick".
    return PadGlyph(a.padAxis[0] == '-' ? std::string_view(a.padAxis).substr(1) : std::string_view(a.padAxis));
}

void InputMap::AppendHint(std::string& line, std::string_view key, std::string_view what) {
    // An action without a hint adds nothing, not even a separator, so callers can pass the result
    // of ButtonHint or AxisHint unchecked. Two calls on an empty line build "A Fire  ·  X Laser".
    if (key.empty()) return;
    // Appended piece by piece (GCC 12 warns falsely about a literal + std::string).
    if (!line.empty()) line += "  \u00b7  ";
    line += key;
    line += ' ';
    line += what;
}

// The reference stays valid after a load or a reset, but the entries are replaced, so iterators
// and references to single bindings must not be kept across either.
const std::map<std::string, ButtonBinding, std::less<>>& InputMap::Buttons() { return M().buttons; }
const std::map<std::string, AxisBinding, std::less<>>& InputMap::Axes() { return M().axes; }

void InputMap::Reset() { M() = Defaults(); }

}  // namespace rs
