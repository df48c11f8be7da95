#include "platform/input/Input.h"

#include <algorithm>

namespace rs {
namespace {
bool Has(const std::vector<std::string>& v, std::string_view n) { return std::find(v.begin(), v.end(), n) != v.end(); }
}  // namespace

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && sMouse[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && sMouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && sMouseUp[b]; }
bool Input::GetKey(std::string_view n) { return Has(sKeys, n); }
bool Input::GetKeyDown(std::string_view n) { return Has(sKeysDown, n); }
bool Input::GetKeyUp(std::string_view n) { return Has(sKeysUp, n); }

bool Input::IsPointerOverUI(int fingerId) {
    if (!sOverUi) return false;
    if (fingerId < 0) return sOverUi(sMousePosition);
    for (const Touch& t : sTouches)
        if (t.fingerId == fingerId) return sOverUi(t.position);
    return false;
}

void Input::BeginFrame() {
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
}

void Input::PointerDown(int fingerId, Vec2 pos) {
    sTouches.erase(std::remove_if(sTouches.begin(), sTouches.end(), [&](const Touch& t) { return t.fingerId == fingerId; }),
                   sTouches.end());
    sTouches.push_back({fingerId, pos, TouchPhase::Began});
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
        sMouse[0] = false;
        sMouseUp[0] = true;
    }
}

void Input::KeyDown(std::string_view n) {
    if (!Has(sKeys, n)) {
        sKeys.emplace_back(n);
        sKeysDown.emplace_back(n);
    }
}

void Input::KeyUp(std::string_view n) {
    sKeys.erase(std::remove(sKeys.begin(), sKeys.end(), n), sKeys.end());
    sKeysUp.emplace_back(n);
}

void Input::Reset() {
    sTouches.clear();
    sMousePosition = {};
    std::fill(std::begin(sMouse), std::end(sMouse), false);
    BeginFrame();
    sKeys.clear();
    sOverUi = nullptr;
}

}  // namespace rs
