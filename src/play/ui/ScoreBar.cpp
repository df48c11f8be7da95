/*
 * Turns the number of balls left into a fill level and the state of three star marks. The static
 * setters forward to the live bar and do nothing without one. Setting the maximum places the marks
 * from GameLogic's star thresholds and then applies a full count. Later counts move the target and
 * swap the marks' pictures, while Update eases the fill towards that target frame by frame.
 */
#include "play/ui/ScoreBar.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "events/EventMgr.h"
#include "play/GameLogic.h"
#include "play/PlayEffects.h"
#include "play/ui/UiWorld.h"

namespace rs {

void ScoreBar::SetMaxBallCount(int maxCount) {
    if (mInstance) mInstance->_SetMaxBallCount(maxCount);
}

void ScoreBar::SetBallCount(int ballCount) {
    if (mInstance) mInstance->_SetBallCount(ballCount);
}

Vec3 ScoreBar::GetStarWorldPos(int idx) {
    if (idx < 0 || idx > 2) {
        Log::Error("GetStarWorldPos:idx error");
        return {};
    }
    // With no bar or no such mark the caller gets a default point and no log line, so it can't
    // tell this from a real position.
    if (!mInstance || !mInstance->m_StarMarks[static_cast<std::size_t>(idx)]) return {};
    return UiWorld::CenterOf(*mInstance->m_StarMarks[static_cast<std::size_t>(idx)]);
}

void ScoreBar::OnCreate() {
    mInstance = this;
    mValue = 0;
    if (m_Bar) m_Bar->fillAmount = 0;
    for (SceneObject* m : m_StarMarks)
        if (m) m->SetActive(false);
}

void ScoreBar::OnDestroy() {
    // A newer bar may already have taken over mInstance, and destroying the old one must not clear
    // it.
    if (mInstance == this) mInstance = nullptr;
}

// GameLogic's thresholds must be set before this runs, since the marks are placed from them here.
// With 40 balls and a threshold of 10, t = 1 - 10/40 = 0.75. The fill target is the same formula,
// so the bar reaches the mark just as 10 balls are left.
void ScoreBar::_SetMaxBallCount(int maxCount) {
    mMaxCount = maxCount;
    const GameLogic* logic = GameLogic::mInstance;
    for (std::size_t i = 0; i < 3; ++i) {
        SceneObject* mark = m_StarMarks[i];
        if (!mark || !logic || maxCount <= 0) continue;
        const float t = 1.0f - static_cast<float>(logic->mStarBallCount[i]) / static_cast<float>(maxCount);
        mMarkFraction[i] = t;
        // The marks are children of the bar: anchoring at the fraction puts the mark's centre at
        // x0 + (x1 - x0) * t on the bar's middle line.
        if (UiRect* r = mark->Get<UiRect>()) {
            r->anchorMin = r->anchorMax = {t, 0.5f};
            r->anchoredPosition = {0, 0};
        }
        mark->SetActive(true);
    }
    _SetBallCount(maxCount);
}

void ScoreBar::_SetBallCount(int ballCount) {
    mPrevBallCount = mBallCount;
    mBallCount = ballCount;
    const GameLogic* logic = GameLogic::mInstance;
    for (std::size_t i = 1; i < 3; ++i) {
        SceneObject* mark = m_StarMarks[i];
        if (!mark || !logic) continue;
        const int threshold = logic->mStarBallCount[i];
        Image* img = mark->Get<Image>();
        // A count equal to the threshold already frees the fish.
        if (threshold < ballCount) {
            mCaged[i] = true;
            if (img) UiWorld::SetPicture(*img, m_CageFishSprites[i]);
        } else {
            mCaged[i] = false;
            if (img) UiWorld::SetPicture(*img, m_NomalFishSprites[i]);
            // True only on the call that crosses the threshold: with 10, going from 12 to 9 fires,
            // and 9 to 8 does not.
            if (threshold < mPrevBallCount) {
                Vec3 at = UiWorld::CenterOf(*mark);
                at.z -= 1.0f;
                PlayEffects::Show(m_StarPassedEffect, at, 1.0f);
                EventMgr::FireEvent("AddStar");
            }
        }
    }
    if (mMaxCount > 0) mTarget = 1.0f - static_cast<float>(ballCount) / static_cast<float>(mMaxCount);
}

void ScoreBar::Update(float dt) {
    // The fill only rises, by at most one full bar per second; a lower target leaves it where it
    // is.
    if (mValue < mTarget) mValue = std::min(mTarget, mValue + dt);
    if (m_Bar) m_Bar->fillAmount = std::clamp(mValue, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
        if (SceneObject* p = mStarWorldPoints[static_cast<std::size_t>(i)]) p->SetPosition(GetStarWorldPos(i));
}

}  // namespace rs
