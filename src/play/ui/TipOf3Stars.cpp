/*
 * Shows a tip panel over a darkening mask and runs a callback once the player closes it.
 * ShouldShow combines a flag for this run with a saved count, but Show does not check it, so
 * callers ask first. Update drives the open time, which decides when the tap hint appears and when
 * OnCloseBtn starts to react.
 */
#include "play/ui/TipOf3Stars.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Image.h"

namespace rs {

bool TipOf3Stars::ShouldShow() { return !sShownThisRun && Settings::GetInt(kShowCountKey, 0) < kMaxShowCount; }

void TipOf3Stars::Show(std::function<void()> closeAction) {
    // Without a panel nothing is counted and closeAction is not run.
    if (!mInstance) return;
    sShownThisRun = true;
    mInstance->mCloseAction = std::move(closeAction);
    // Counted and flushed before the panel opens, so quitting while it is open still uses up one
    // showing.
    Settings::SetInt(kShowCountKey, Settings::GetInt(kShowCountKey, 0) + 1);
    Settings::Flush();
    mInstance->_Show();
}

void TipOf3Stars::OnCreate() {
    mInstance = this;
    Object().SetActive(false);
}

void TipOf3Stars::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void TipOf3Stars::_Show() {
    mOpen = true;
    mOpenTime = 0;
    if (mBlackMask) mBlackMask->color.a = 0;
    if (mTapToContinue) mTapToContinue->SetActive(false);
    Object().SetActive(true);
}

void TipOf3Stars::OnCloseBtn() {
    if (!mOpen || mOpenTime < EnableClickDelay) return;
    // The callback is moved out and the panel closed before it runs, so it may call Show again
    // without its new action being cleared here.
    auto action = std::move(mCloseAction);
    mCloseAction = nullptr;
    mOpen = false;
    Object().SetActive(false);
    if (action) action();
}

void TipOf3Stars::Update(float dt) {
    if (!mOpen) return;
    mOpenTime += dt;
    // The mask goes from 0 to 0.5 at 0.5 per second, so it is done after one second, half the
    // click delay.
    if (mBlackMask && mBlackMask->color.a < 0.5f) mBlackMask->color.a = std::min(0.5f, mBlackMask->color.a + dt * 0.5f);
    if (mOpenTime >= EnableClickDelay && mTapToContinue && !mTapToContinue->ActiveSelf()) mTapToContinue->SetActive(true);
}

}  // namespace rs
