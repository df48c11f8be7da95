#pragma once
// Named buttons and axes that on-screen controls can press like keys: an interface button calls
// SetButtonDown("Fire") / SetDirButtonDown(Left), and readers (GetButton, GetAxis, …) see the
// virtual state while it is active, and the devices' own state of the same name otherwise
// (keyboard and gamepad through InputMap). One instance, on the global object.
//
// Timing: a virtual press or release reads true from the setter's call until the second
// per-frame pass after it, so a tap made between two frames is seen by one whole frame.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace rs {

class InputMgr : public Component {
public:
    enum class EDirKey { Left = 0, Right = 1, Up = 2, Down = 3 };

    struct KeyInfo {
        std::string mKeyName;
        bool mTriggered = false;
        int mUpdateCount = 0;
    };

    struct AxisInfo {
        std::string mAxisName;
        float mValue = 0.0f;
        EDirKey mPositiveKey = EDirKey::Right;
        EDirKey mNagativeKey = EDirKey::Left;
        float mSensitivity = 2.0f;  // units per second toward ±1 while a key is held
        float mRecovery = 2.0f;     // units per second back toward 0 when none is
    };

    static inline InputMgr* mInstance = nullptr;

    std::vector<AxisInfo> axis;
    std::map<std::string, KeyInfo, std::less<>> mHoldKeyDic, mKeyDownDic, mKeyUpDic;
    std::map<EDirKey, KeyInfo> mHoldDirKeyDic;

    static constexpr const char* kMappingFile = "input.json";

    // The axes the game's scenes use: "Horizontal" (Right/Left) and "Vertical" (Up/Down).
    InputMgr();

    static bool GetButton(std::string_view keyName);
    static bool GetButtonDown(std::string_view keyName);
    static bool GetButtonUp(std::string_view keyName);
    static float GetAxis(std::string_view axisName);

    void SetButtonDown(const std::string& keyName);
    void SetButtonUp(const std::string& keyName);
    void SetDirButtonDown(EDirKey dir);
    void SetDirButtonUp(EDirKey dir);
    void SetDirButtonDown_Up() { SetDirButtonDown(EDirKey::Up); }
    void SetDirButtonDown_Down() { SetDirButtonDown(EDirKey::Down); }
    void SetDirButtonDown_Left() { SetDirButtonDown(EDirKey::Left); }
    void SetDirButtonDown_Right() { SetDirButtonDown(EDirKey::Right); }
    void SetDirButtonUp_Up() { SetDirButtonUp(EDirKey::Up); }
    void SetDirButtonUp_Down() { SetDirButtonUp(EDirKey::Down); }
    void SetDirButtonUp_Left() { SetDirButtonUp(EDirKey::Left); }
    void SetDirButtonUp_Right() { SetDirButtonUp(EDirKey::Right); }

    // The per-frame passes (called from Update; public so tests can step them).
    void Pass(float dt);

    // Reads the player's key file (input.json in the data folder) over the default keys.
    void OnCreate() override;
    void OnDestroy() override {
        if (mInstance == this) mInstance = nullptr;
    }
    void Update(float dt) override { Pass(dt); }

private:
    bool DirHeld(EDirKey dir) const;
};

}  // namespace rs
