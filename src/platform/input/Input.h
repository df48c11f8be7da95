#pragma once
// Player input as the game reads it each frame: touches with their phases (the mouse acts as the
// first touch), mouse buttons and position, keys, and whether the pointer is over an interface
// element. A front end (SDL events, or a script in tests) feeds it before the frame's updates.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Vec.h"

namespace rs {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// What the player touched last: on-screen hints name the keys or the pad's buttons by it.
enum class InputDevice { Pointer, Keyboard, Gamepad };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // screen pixels, origin bottom-left, as the camera converts them
    TouchPhase phase = TouchPhase::Began;
    // Which press this is (counted from 1): a reader that never saw this press Began and finds
    // it Ended was tapped between two frames.
    unsigned pressId = 0;
};

class Input {
public:
    // --- read by the game ---
    static int TouchCount() { return static_cast<int>(sTouches.size()); }
    static const Touch& GetTouch(int index) { return sTouches.at(static_cast<std::size_t>(index)); }
    static const std::vector<Touch>& Touches() { return sTouches; }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition() { return sMousePosition; }
    // Wheel notches turned this frame (positive: away from the player, "up").
    static float MouseScrollDelta() { return sWheel; }
    // Key names: "R", "Escape", "Space", "Left", "F11", … (held, pressed this frame, released).
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // Gamepad buttons and axes by SDL's names ("a", "start", "dpleft", … ; "leftx", "righttrigger",
    // …), merged over every connected pad. Axes read −1…1 (triggers 0…1), inside a dead zone 0.
    static bool GetPadButton(std::string_view name);
    static bool GetPadButtonDown(std::string_view name);
    static bool GetPadButtonUp(std::string_view name);
    static float GetPadAxis(std::string_view name);
    static int PadCount() { return sPadCount; }
    // The device of the last press (a key, a pad button or a stick pushed out, the pointer).
    static InputDevice LastDevice() { return sLastDevice; }
    // Takes this frame's press of a key or pad button away from later readers: the interface
    // layer answered it (Return pressed the focused button, so it does not also shoot).
    static void ConsumeKeyDown(std::string_view name);
    static void ConsumePadButtonDown(std::string_view name);
    // True when the pointer (or the given touch) is over an interface element.
    static bool IsPointerOverUI(int fingerId = -1);

    // --- written by the front end ---
    static void BeginFrame();  // ages phases: Began->Stationary/Moved, drops Ended, clears "down/up"
    static void PointerDown(int fingerId, Vec2 screenPos);
    static void PointerMove(int fingerId, Vec2 screenPos);
    static void PointerUp(int fingerId, Vec2 screenPos);
    // The right (1) and middle (2) buttons; the left one is the first touch.
    static void MouseButtonDown(int button);
    static void MouseButtonUp(int button);
    static void KeyDown(std::string_view name);
    static void MouseWheel(float notches) { sWheel += notches; }
    static void KeyUp(std::string_view name);
    static void PadButtonDown(std::string_view name);
    static void PadButtonUp(std::string_view name);
    static void PadAxis(std::string_view name, float value);
    static void SetPadCount(int count) { sPadCount = count; }
    // The interface layer answers the over-UI test.
    using OverUiTest = bool (*)(Vec2 screenPos);
    static void SetOverUiTest(OverUiTest test) { sOverUi = test; }

    static void Reset();

private:
    static inline std::vector<Touch> sTouches;
    static inline unsigned sPresses = 0;
    static inline Vec2 sMousePosition;
    static inline float sWheel = 0;
    static inline bool sMouse[3] = {false, false, false};
    static inline bool sMouseDown[3] = {false, false, false};
    static inline bool sMouseUp[3] = {false, false, false};
    static inline std::vector<std::string> sKeys, sKeysDown, sKeysUp;
    static inline std::vector<std::string> sPad, sPadDown, sPadUp;
    static inline std::vector<std::pair<std::string, float>> sPadAxes;
    static inline int sPadCount = 0;
    static inline InputDevice sLastDevice = InputDevice::Pointer;
    static inline OverUiTest sOverUi = nullptr;
};

}  // namespace rs
