/*
 * Holds the static state that the front end writes and the game polls: what is held, and what went
 * down or up since the last BeginFrame. BeginFrame has to run before a frame's events are fed,
 * because it clears the one-frame records and ages the touches; a call after them would wipe their
 * presses. Finger 0 is mirrored into mouse button 0 and the mouse position, so the pointer methods
 * keep two views of one press in step. No lock guards any of it.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace rs {
namespace {
bool Has(const std::vector<std::string>& v, std::string_view n) { return std::find(v.begin(), v.end(), n) != v.end(); }
}  // namespace

// An index outside the three buttons reads as not pressed instead of reaching past the array.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && sMouse[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && sMouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && sMouseUp[b]; }
bool Input::GetKey(std::string_view n) { return Has(sKeys, n); }
bool Input::GetKeyDown(std::string_view n) { return Has(sKeysDown, n); }
bool Input::GetKeyUp(std::string_view n) { return Has(sKeysUp, n); }

bool Input::GetPadButton(std::string_view n) { return Has(sPad, n); }
bool Input::GetPadButtonDown(std::string_view n) { return Has(sPadDown, n); }
bool Input::GetPadButtonUp(std::string_view n) { return Has(sPadUp, n); }

float Input::GetPadAxis(std::string_view n) {
    for (const auto& [name, value] : sPadAxes)
        if (name == n) return value;
    return 0.0f;
}

// Removes the press but not the hold: GetKey stays true, and a repeated KeyDown adds no new press
// until the key is released.
void Input::ConsumeKeyDown(std::string_view n) { std::erase(sKeysDown, n); }
void Input::ConsumePadButtonDown(std::string_view n) { std::erase(sPadDown, n); }

bool Input::IsPointerOverUI(int fingerId) {
    if (!sOverUi) return false;
    // A negative id stands for the mouse position. A finger that is not in the list, like a
    // missing test, answers false.
    if (fingerId < 0) return sOverUi(sMousePosition);
    for (const Touch& t : sTouches)
        if (t.fingerId == fingerId) return sOverUi(t.position);
    return false;
}

void Input::BeginFrame() {
    // A touch that ended stays listed for the rest of its frame, so readers can see the Ended
    // phase; it goes here, at the start of the next.
    sTouches.erase(std::remove_if(sTouches.begin(), sTouches.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   sTouches.end());
    for (Touch& t : sTouches)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    std::fill(std::begin(sMouseDown), std::end(sMouseDown), false);
    std::fill(std::begin(sMouseUp), std::end(sMouseUp), false);
    sKeysDown.clear();
    sKeysUp.clear();
    sPadDown.clear();
    sPadUp.clear();
    sWheel = 0;
}

void Input::PointerDown(int fingerId, Vec2 pos) {
    // A finger that lifts and lands again within one frame still has its ended touch in the list.
    // Replacing it keeps ids unique, and the new press number tells the two presses apart.
    sTouches.erase(std::remove_if(sTouches.begin(), sTouches.end(), [&](const Touch& t) { return t.fingerId == fingerId; }),
                   sTouches.end());
    sTouches.push_back({fingerId, pos, TouchPhase::Began, ++sPresses});
    sLastDevice = InputDevice::Pointer;
    if (fingerId == 0) {
        sMousePosition = pos;
        sMouse[0] = true;
        sMouseDown[0] = true;
    }
}

void Input::PointerMove(int fingerId, Vec2 pos) {
    for (Touch& t : sTouches)
        if (t.fingerId == fingerId) {
            t.position = pos;
            // A touch that moves in its first frame stays Began, or readers would miss the start
            // of the press.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
    if (fingerId == 0) sMousePosition = pos;
}

void Input::PointerUp(int fingerId, Vec2 pos) {
    for (Touch& t : sTouches)
        if (t.fingerId == fingerId) {
            t.position = pos;
            t.phase = TouchPhase::Ended;
        }
    if (fingerId == 0) {
        sMousePosition = pos;
        // sMouseDown is left alone, so a click within one frame reads as both down and up, though
        // no longer as held.
        sMouse[0] = false;
        sMouseUp[0] = true;
    }
}

void Input::MouseButtonDown(int b) {
    // Button 0 is refused because PointerDown and PointerUp drive it.
    if (b < 1 || b > 2) return;
    sLastDevice = InputDevice::Pointer;
    sMouse[b] = true;
    sMouseDown[b] = true;
}

void Input::MouseButtonUp(int b) {
    if (b < 1 || b > 2) return;
    sMouse[b] = false;
    sMouseUp[b] = true;
}

void Input::KeyDown(std::string_view n) {
    sLastDevice = InputDevice::Keyboard;
    // Key repeats from the system stop here, so a held key gives one press.
    if (!Has(sKeys, n)) {
        sKeys.emplace_back(n);
        sKeysDown.emplace_back(n);
    }
}

void Input::KeyUp(std::string_view n) {
    sKeys.erase(std::remove(sKeys.begin(), sKeys.end(), n), sKeys.end());
    sKeysUp.emplace_back(n);
}

// Like keys: a press and a release within one frame both read in that frame.
void Input::PadButtonDown(std::string_view n) {
    sLastDevice = InputDevice::Gamepad;
    if (!Has(sPad, n)) {
        sPad.emplace_back(n);
        sPadDown.emplace_back(n);
    }
}

void Input::PadButtonUp(std::string_view n) {
    sPad.erase(std::remove(sPad.begin(), sPad.end(), n), sPad.end());
    sPadUp.emplace_back(n);
}

void Input::PadAxis(std::string_view n, float value) {
    // Example: -0.6 has magnitude 0.6, and (0.6 - 0.2) / 0.8 = 0.5, so -0.5 is stored. Magnitudes
    // above 1 are clamped to 1.
    constexpr float kDeadZone = 0.2f;
    const float mag = value < 0 ? -value : value;
    // Outside the dead zone the stick reads from 0 again, so small moves stay fine.
    const float v = mag < kDeadZone ? 0.0f : (value < 0 ? -1.0f : 1.0f) * std::min(1.0f, (mag - kDeadZone) / (1 - kDeadZone));
    // A stick pushed well out counts as using the pad; one resting near its centre does not.
    if (mag > 0.5f) sLastDevice = InputDevice::Gamepad;
    for (auto& [name, old] : sPadAxes)
        if (name == n) {
            old = v;
            return;
        }
    sPadAxes.emplace_back(std::string(n), v);
}

void Input::Reset() {
    sPresses = 0;
    sTouches.clear();
    sMousePosition = {};
    std::fill(std::begin(sMouse), std::end(sMouse), false);
    // Clears the one-frame lists, the mouse edges and the wheel, which is why they are not named
    // here.
    BeginFrame();
    sKeys.clear();
    sPad.clear();
    sPadAxes.clear();
    sPadCount = 0;
    sLastDevice = InputDevice::Pointer;
    // The interface layer has to register its test again after a reset; until then IsPointerOverUI
    // answers false.
    sOverUi = nullptr;
}

}  // namespace rs
