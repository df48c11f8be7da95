/*
 * Darkens the screen, runs an action while it is fully dark and then fades back. Show creates the
 * single canvas when needed and starts a run; Update moves the mask's alpha through fade, hold and
 * fade, and hides the canvas at the end. The canvas is reused by later runs.
 */
#include "menus/ScreenSwitchBlackout.h"

#include <algorithm>

#include "audio/SoundMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiFactory.h"

namespace rs {

float ScreenSwitchBlackout::FadeTime(float time) { return std::max(0.0f, std::min(time / 3.0f, 0.4f)); }
float ScreenSwitchBlackout::HoldTime(float time) { return std::max(0.0f, time - 2.0f * FadeTime(time)); }

bool ScreenSwitchBlackout::IsRunning() { return mInstance && mInstance->mRunning; }

float ScreenSwitchBlackout::MaskAlpha() {
    return mInstance && mInstance->mMask && mInstance->mRunning ? mInstance->mMask->color.a : 0.0f;
}

ScreenSwitchBlackout& ScreenSwitchBlackout::Ensure() {
    if (mInstance) return *mInstance;
    // Kept across scenes: the action usually loads another scene and the fade-out plays over it.
    SceneObject& canvas = UiFactory::CreateCanvas("ScreenSwitchBlackout", kSortingOrder);
    canvas.KeepAcrossScenes();
    // OnCreate sets mInstance, which is how later calls find this component.
    return canvas.Add<ScreenSwitchBlackout>();
}

bool ScreenSwitchBlackout::Show(float time, std::function<void()> action) {
    // A request during a run is refused and its action is dropped, not queued.
    if (IsRunning()) return false;
    Ensure().Begin(time, std::move(action));
    return true;
}

void ScreenSwitchBlackout::OnCreate() {
    mInstance = this;
    SceneObject& mask = UiFactory::CreatePanel("Mask", Object(), RectLayout::Stretch(), kMaskColor);
    mMask = mask.Get<Panel>();
    SetAlpha(0);
    Object().SetActive(false);
}

void ScreenSwitchBlackout::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void ScreenSwitchBlackout::Begin(float time, std::function<void()> action) {
    mFade = FadeTime(time);
    mHold = HoldTime(time);
    mElapsed = 0;
    mActionDone = false;
    mAction = std::move(action);
    mRunning = true;
    // Without a fade there is no ramp to climb, so the mask starts fully dark.
    SetAlpha(mFade > 0 ? 0.0f : 1.0f);
    Object().SetActive(true);
    if (!m_SoundName.empty()) SoundMgr::PlaySoundEffect(m_SoundName, kSoundVolume);
}

void ScreenSwitchBlackout::SetAlpha(float a) {
    if (mMask) mMask->color.a = std::clamp(a, 0.0f, 1.0f);
}

// Driven by the frame rather than a routine on the object: the action may load a scene, and the
// frame's own time keeps the action exactly at fade + hold whatever the frame rate.
void ScreenSwitchBlackout::Update(float dt) {
    if (!mRunning) return;
    mElapsed += dt;
    const float darkAt = mFade + mHold;
    const float end = darkAt + mFade;
    if (mElapsed < mFade) SetAlpha(mElapsed / mFade);
    else if (mElapsed < darkAt) SetAlpha(1);
    // Does not depend on the earlier branches, so one long frame that jumps past the hold still
    // runs the action.
    if (!mActionDone && mElapsed >= darkAt) {
        mActionDone = true;
        SetAlpha(1);
        // Taken out of the member before the call, so what it captured is released once this block
        // ends. mRunning is still true here, so a Show made by the action is refused.
        auto action = std::move(mAction);
        mAction = nullptr;
        if (action) action();
    }
    // For a time of 3 the dark part ends at 2.6 and the run at 3.0, so at 2.8 the alpha is 0.2 /
    // 0.4 = 0.5.
    if (mActionDone && mElapsed > darkAt) SetAlpha(mFade > 0 ? (end - mElapsed) / mFade : 0.0f);
    if (mElapsed >= end) {
        mRunning = false;
        SetAlpha(0);
        Object().SetActive(false);
    }
}

}  // namespace rs
