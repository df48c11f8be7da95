/*
 * Runs the guide overlay as state fields on one live instance; without it the static calls do
 * nothing or answer false or 0. Showing a guide fills the fields and restarts the visible time,
 * and Update turns a later tap into a close. Closing a table guide counts it, hands over to the
 * next guide of its chain or runs the finish action, then saves the counts. The guide list is
 * built in OnCreate from the static tables, so these must be loaded by then.
 */
#include "progress/GuideMgr.h"

#include "data/GuideData.h"
#include "data/StaticDataMgr.h"
#include "data/StringMgr.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/scene/SceneObject.h"
#include "platform/settings/Settings.h"

namespace rs {
namespace {

std::string CountKey(std::string_view name) { return std::string(GuideMgr::kKeyPrefix) + std::string(name); }

}  // namespace

void GuideMgr::ShowGuide(const std::string& guideName, SceneObject* targetObj, std::function<void()> finishAction) {
    if (mInstance) mInstance->_ShowGuide(guideName, targetObj, std::move(finishAction));
}

void GuideMgr::ShowGuideItem(const std::string& itemName, const std::string& guideContent,
                             const std::string& spriteItem) {
    if (mInstance) mInstance->_ShowGuideItem(itemName, guideContent, spriteItem);
}

void GuideMgr::CloseGuide() {
    if (mInstance) mInstance->_CloseGuide();
}

bool GuideMgr::IsShowing() { return mInstance && mInstance->m_CanvasActive; }

std::int32_t GuideMgr::FinishCount(std::string_view guideName) {
    if (!mInstance) return 0;
    auto it = mInstance->mGuideFinishCountDic.find(guideName);
    return it == mInstance->mGuideFinishCountDic.end() ? 0 : it->second;
}

// Turns on exactly one of the two panels. Resetting the time restarts the tap guard, so the tap
// that led here does not close the new guide at once.
void GuideMgr::ShowOverlay(bool tableGuide) {
    m_CanvasActive = true;
    mPanelGuideShown = tableGuide;
    mPanelGuideItemShown = !tableGuide;
    mItemGuideShown = !tableGuide;
    mShowTime = 0.0f;
}

// The checks come before any change, so a refused guide leaves the overlay as it was, and its
// finishAction is not run.
void GuideMgr::_ShowGuide(const std::string& guideName, SceneObject* targetObj, std::function<void()> finishAction) {
    auto it = mGuideDataDic.find(guideName);
    if (it == mGuideDataDic.end()) {
        Log::Error("Guide name not exist:" + guideName);
        return;
    }
    const GuideData* guide = it->second;
    // The count rises on closing, so a once-only guide that was shown but never closed can appear
    // again.
    if (guide->mShowOnlyOnce && FinishCount(guideName) > 0) return;
    std::string text = StringMgr::GetText(guide->mDesc);
    if (text.empty()) {
        Log::Error("Guide text is null:" + guideName);
        return;
    }
    // Replaces whatever is on screen; a table guide replaced this way is not counted as finished.
    ShowOverlay(true);
    m_Text = std::move(text);
    mFinishAction = std::move(finishAction);
    mCurGuideData = guide;
    mTargetObj = targetObj ? targetObj->Ref() : ObjRef{};
}

void GuideMgr::_ShowGuideItem(const std::string& itemName, const std::string& guideContent,
                              const std::string& spriteItem) {
    // A table guide on screen waits under the card: it keeps its chain and finish action and
    // comes back when the card is closed.
    ShowOverlay(false);
    m_Title = itemName;
    m_TextTipItem = guideContent;
    imageItem = spriteItem;
}

void GuideMgr::_CloseGuide() {
    if (!m_CanvasActive) return;
    m_CanvasActive = false;
    mPanelGuideShown = false;
    mPanelGuideItemShown = false;
    if (std::exchange(mItemGuideShown, false)) {
        // The table guide that waited under the card is shown again, with a fresh tap guard.
        if (mCurGuideData) ShowOverlay(true);
        return;
    }
    // The current guide and its action are taken out of the members before anything else runs, so
    // a guide started by the finish action is not wiped afterwards.
    const GuideData* guide = std::exchange(mCurGuideData, nullptr);
    if (!guide) return;
    mGuideFinishCountDic[guide->mGuideName] += 1;
    std::function<void()> finish = std::move(mFinishAction);
    mFinishAction = nullptr;
    if (!guide->mNextGuideName.empty()) {
        // The action travels down the chain: given to the first of three linked guides, it runs
        // when the third is closed.
        ShowGuide(guide->mNextGuideName, mTargetObj.Get(), std::move(finish));
    } else if (finish) {
        finish();
    }
    SaveCounts();
}

// Writes the count of each known guide, zeros included, then flushes once.
void GuideMgr::SaveCounts() {
    for (const auto& [name, count] : mGuideFinishCountDic) Settings::SetInt(CountKey(name), count);
    Settings::Flush();
}

void GuideMgr::LoadGuides() {
    m_CanvasActive = mPanelGuideShown = mPanelGuideItemShown = mItemGuideShown = false;
    mGuideDataDic.clear();
    mGuideFinishCountDic.clear();
    mCurGuideData = nullptr;
    if (!StaticDataMgr::mInstance || !StaticDataMgr::mInstance->mGuideDataMap) return;
    for (const GuideData& row : *StaticDataMgr::mInstance->mGuideDataMap) {
        // A repeated name ends the load: rows A, B, A, C leave A and B available and C unknown.
        if (mGuideDataDic.count(row.mGuideName)) {
            Log::Error("GuideMgr: guide name \"" + row.mGuideName + "\" appears twice in the guide table (row " +
                       std::to_string(row.mID) + "); the rows from it on are not loaded");
            break;
        }
        // The list keeps the row's address, so LoadGuides has to run again if the table is
        // replaced.
        mGuideDataDic.emplace(row.mGuideName, &row);
        mGuideFinishCountDic.emplace(row.mGuideName, Settings::GetInt(CountKey(row.mGuideName), 0));
    }
}

void GuideMgr::Tick(float dt, bool tapped) {
    if (!m_CanvasActive) return;
    mShowTime += dt;
    // A tap within the first second is dropped, not remembered. With frames of 0.5 s, a tap on the
    // second frame (1.0) is ignored and one on the third (1.5) closes.
    if (mShowTime > 1.0f && tapped) CloseGuide();
}

void GuideMgr::OnCreate() {
    mInstance = this;
    LoadGuides();
}

namespace {

// The end of the first touch, the release of the primary mouse button, or Submit or Back (Return,
// Escape, the pad's A or B) for a player on the keys.
bool TappedThisFrame() {
    if (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended) return true;
    return Input::GetMouseButtonUp(0) || InputMap::GetButtonDown("Submit") || InputMap::GetButtonDown("Back");
}

}  // namespace

void GuideMgr::Update(float dt) { Tick(dt, sTapSource ? sTapSource() : TappedThisFrame()); }

void GuideMgr::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void GuideMgr::ResetStatics() {
    mInstance = nullptr;
    sTapSource = nullptr;
}

}  // namespace rs
