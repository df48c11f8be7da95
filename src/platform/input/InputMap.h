#pragma once
// Named buttons and axes over the devices: "Fire" is Space, Return or the pad's A; "Horizontal"
// is Left/Right, A/D, the d-pad or the left stick. The names and their keys come from a mapping
// file (JSON) the player can edit; without one, or for names it leaves out, the defaults hold.
//
//   { "buttons": { "Fire": { "keys": ["Space", "Return"], "pad": ["a"] } },
//     "axes":    { "Horizontal": { "positive": ["Right", "D"], "negative": ["Left", "A"],
//                                  "padPositive": ["dpright"], "padNegative": ["dpleft"],
//                                  "padAxis": "leftx" } } }
//
// Key names are those Input uses ("Space", "Left", "A", "Escape", …); pad names are SDL's. A
// padAxis written with a leading '-' reads reversed ("-lefty": the stick pushed up reads +1).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace rs {

struct ButtonBinding {
    std::vector<std::string> keys;
    std::vector<std::string> pad;
};

struct AxisBinding {
    std::vector<std::string> positive, negative;        // keys
    std::vector<std::string> padPositive, padNegative;  // pad buttons
    std::string padAxis;                                // a stick or trigger, may be empty
};

class InputMap {
public:
    // Device state of a named button: held, pressed this frame, released this frame. A name
    // that is not mapped reads as the key of that name (so "Escape" works unmapped).
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // −1…1: keys give ±1 (positive wins when both are held), else the stick's value.
    static float GetAxis(std::string_view name);
    static bool HasAxis(std::string_view name);

    // Reads a mapping file over the defaults; false with `error` naming the file and the problem
    // (the defaults stay in force then).
    static bool Load(const std::filesystem::path& file, std::string& error);
    // Parses a mapping text over the defaults (for Load and tests); `source` names it in errors.
    static bool LoadText(std::string_view text, std::string_view source, std::string& error);
    // The keys of a button or axis for on-screen hints, e.g. "Space / Return".
    static std::string KeysText(std::string_view name);

    // Names as the on-screen hints show them: keys ("Left" → "←", "Left Shift" → "Shift",
    // "Escape" → "Esc") and pad buttons by their glyphs ("a" → "A", "leftshoulder" → "LB").
    static std::string KeyGlyph(std::string_view key);
    static std::string PadGlyph(std::string_view button);
    // The first key (or, for the gamepad, the first pad button) of a named button; empty when it
    // has none on that device.
    static std::string ButtonHint(std::string_view name, InputDevice device);
    // An axis's negative and positive directions: "←/→", "D-pad ←/→", "L stick".
    static std::string AxisHint(std::string_view name, InputDevice device);
    // Adds "KEY what" to a hint line, after a separating dot; an empty key adds nothing.
    static void AppendHint(std::string& line, std::string_view key, std::string_view what);

    static const std::map<std::string, ButtonBinding, std::less<>>& Buttons();
    static const std::map<std::string, AxisBinding, std::less<>>& Axes();

    static void Reset();  // back to the defaults
};

}  // namespace rs
