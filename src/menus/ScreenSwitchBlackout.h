#pragma once
// The screen transition: a full-screen dark blue mask fades in, holds, and fades out again. The
// caller's action runs once the fade-in and the hold have passed, while the screen is dark
// (1.1 s into a 1.5 s transition), so the scene change behind it is never seen. A request while a
// transition runs is dropped with its action: double taps on a button never load twice.
#include <functional>
#include <string>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Panel;

class ScreenSwitchBlackout : public Component {
public:
    static inline ScreenSwitchBlackout* mInstance = nullptr;
    static constexpr Color kMaskColor = Color::Rgb255(20, 35, 105);
    static constexpr int kSortingOrder = 2000;
    static constexpr float kSoundVolume = 0.5f;
    // Played as the transition starts.
    std::string m_SoundName = "Transition";

    // Starts a transition of `time` seconds; false when one is already running (the action is
    // then dropped).
    static bool Show(float time, std::function<void()> action);
    static bool IsRunning();
    // Fade time min(time / 3, 0.4) s; the hold is what is left of the time between the fades.
    static float FadeTime(float time);
    static float HoldTime(float time);
    // The mask's current opacity (0 when there is no transition).
    static float MaskAlpha();

    void OnCreate() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    static ScreenSwitchBlackout& Ensure();
    void Begin(float time, std::function<void()> action);
    void SetAlpha(float a);

    Panel* mMask = nullptr;
    bool mRunning = false;
    float mElapsed = 0;
    float mFade = 0, mHold = 0;
    bool mActionDone = false;
    std::function<void()> mAction;
};

}  // namespace rs
