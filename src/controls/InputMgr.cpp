/*
 * Lays virtual keys over the device state. The setters mark entries in the dictionaries, Pass ages
 * them once per frame and turns held directions into axis values, and the static getters look at
 * the virtual state first and ask InputMap when it is idle. With no instance the button getters
 * answer false, while GetAxis still asks InputMap.
 */
#include "controls/InputMgr.h"

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/input/InputMap.h"

namespace rs {

InputMgr::InputMgr() {
    axis.push_back({"Horizontal", 0.0f, EDirKey::Right, EDirKey::Left});
    axis.push_back({"Vertical", 0.0f, EDirKey::Up, EDirKey::Down});
}

void InputMgr::OnCreate() {
    mInstance = this;
    std::error_code ec;
    const auto file = Paths::DataDir() / kMappingFile;
    // A missing file is no error: the default keys stay and nothing is logged.
    if (!std::filesystem::exists(file, ec)) return;
    std::string error;
    if (!InputMap::Load(file, error)) Log::Warning("InputMgr:" + error + "; using the default keys");
}

bool InputMgr::GetButton(std::string_view keyName) {
    if (!mInstance) return false;
    if (auto it = mInstance->mHoldKeyDic.find(keyName); it != mInstance->mHoldKeyDic.end() && it->second.mTriggered)
        return true;
    return InputMap::GetButton(keyName);
}

bool InputMgr::GetButtonDown(std::string_view keyName) {
    if (!mInstance) return false;
    if (auto it = mInstance->mKeyDownDic.find(keyName); it != mInstance->mKeyDownDic.end() && it->second.mTriggered)
        return true;
    return InputMap::GetButtonDown(keyName);
}

bool InputMgr::GetButtonUp(std::string_view keyName) {
    if (!mInstance) return false;
    if (auto it = mInstance->mKeyUpDic.find(keyName); it != mInstance->mKeyUpDic.end() && it->second.mTriggered)
        return true;
    return InputMap::GetButtonUp(keyName);
}

float InputMgr::GetAxis(std::string_view axisName) {
    if (mInstance) {
        const auto it = std::find_if(mInstance->axis.begin(), mInstance->axis.end(),
                                     [&](const AxisInfo& a) { return a.mAxisName == axisName; });
        // An unknown name is logged, then still passed to InputMap; a known axis resting at 0 goes
        // there too.
        if (it == mInstance->axis.end()) Log::Error("No axis named : " + std::string(axisName));
        else if (it->mValue != 0.0f) return it->mValue;
    }
    return InputMap::GetAxis(axisName);
}

void InputMgr::SetButtonDown(const std::string& keyName) {
    for (auto* dic : {&mHoldKeyDic, &mKeyDownDic}) {
        KeyInfo& k = (*dic)[keyName];
        k.mKeyName = keyName;
        k.mTriggered = true;
        k.mUpdateCount = 0;
    }
}

void InputMgr::SetButtonUp(const std::string& keyName) {
    KeyInfo& k = mKeyUpDic[keyName];
    k.mKeyName = keyName;
    k.mTriggered = true;
    k.mUpdateCount = 0;
    // The hold ends at once, but the key-down entry is left to expire in Pass, so a press and
    // release within one frame still registers as a press.
    if (auto it = mHoldKeyDic.find(keyName); it != mHoldKeyDic.end()) it->second.mTriggered = false;
}

void InputMgr::SetDirButtonDown(EDirKey dir) {
    KeyInfo& k = mHoldDirKeyDic[dir];
    k.mTriggered = true;
    k.mUpdateCount = 0;
}

void InputMgr::SetDirButtonUp(EDirKey dir) {
    if (auto it = mHoldDirKeyDic.find(dir); it != mHoldDirKeyDic.end()) it->second.mTriggered = false;
}

bool InputMgr::DirHeld(EDirKey dir) const {
    const auto it = mHoldDirKeyDic.find(dir);
    return it != mHoldDirKeyDic.end() && it->second.mTriggered;
}

void InputMgr::Pass(float dt) {
    for (auto& [name, k] : mHoldKeyDic)
        if (k.mTriggered) ++k.mUpdateCount;
    for (auto* dic : {&mKeyDownDic, &mKeyUpDic})
        for (auto& [name, k] : *dic) {
            if (!k.mTriggered) continue;
            // The first pass after the setter only marks the entry and the second clears it.
            // Clearing on the first could hide the event from readers that run after this update.
            if (k.mUpdateCount == 0) k.mUpdateCount = 1;
            else k.mTriggered = false;
        }
    for (AxisInfo& a : axis) {
        // The positive key wins when both are held. With sensitivity 2 and dt 0.1 the value moves
        // 0.2 per pass, going from 0 to 1 in about five; the clamps stop overshoot, and during
        // recovery they keep it from swinging past 0.
        if (DirHeld(a.mPositiveKey)) a.mValue = std::min(1.0f, a.mValue + a.mSensitivity * dt);
        else if (DirHeld(a.mNagativeKey)) a.mValue = std::max(-1.0f, a.mValue - a.mSensitivity * dt);
        else if (a.mValue > 0) a.mValue = std::max(0.0f, a.mValue - a.mRecovery * dt);
        else if (a.mValue < 0) a.mValue = std::min(0.0f, a.mValue + a.mRecovery * dt);
    }
}

}  // namespace rs
