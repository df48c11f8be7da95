/*
 * Moves a column of sub-buttons between their laid-out places and the last button's place, frame
 * by frame. Shortly after being shown, Update records the places and hides the buttons; a toggle
 * then fills mFold with timed moves, which StepFold plays until it resets mFold. The places must
 * be read before a fold shifts the buttons, so a toggle that comes early records them first.
 */
#include "menus/GameMenuBtn.h"

#include "controls/InputMgr.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFocus.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/ui/UiRect.h"

namespace rs {

Vec3 GameMenuBtn::PositionOf(const SceneObject& obj) {
    if (const UiRect* r = obj.Get<UiRect>()) return {r->anchoredPosition.x, r->anchoredPosition.y, 0};
    return obj.Position();
}

void GameMenuBtn::SetPositionOf(SceneObject& obj, Vec3 p) {
    if (UiRect* r = obj.Get<UiRect>()) r->anchoredPosition = {p.x, p.y};
    else obj.SetPosition(p);
}

void GameMenuBtn::OnShow() {
    if (!mReady) mSinceShown = 0;
}

void GameMenuBtn::Record() {
    mSubMenuBtnInitPosList.clear();
    for (SceneObject* b : m_SubMenuBtns) {
        // Null entries get a filler position, so both lists keep matching indices.
        mSubMenuBtnInitPosList.push_back(b ? PositionOf(*b) : Vec3{});
        if (b) b->SetActive(false);
    }
    mSubMenuVisible = false;
    mReady = true;
}

void GameMenuBtn::ToggleSubmenu() {
    if (!mReady) Record();
    // Drops a fold still in progress. Folding in then starts from wherever the buttons are, while
    // folding out starts again from the anchor.
    mFold = {};
    if (mSubMenuVisible) StartFoldIn();
    else StartFoldOut();
    mSubMenuVisible = !mSubMenuVisible;
}

void GameMenuBtn::StartFoldOut() {
    const std::size_t n = m_SubMenuBtns.size();
    if (n == 0) return;
    SceneObject* anchor = m_SubMenuBtns.back();
    const Vec3 a = anchor ? PositionOf(*anchor) : Vec3{};
    mFold.running = true;
    mFold.out = true;
    for (std::size_t i = 0; i < n; ++i) {
        SceneObject* b = m_SubMenuBtns[i];
        if (!b) continue;
        b->SetActive(true);
        SetPositionOf(*b, a);
        // Buttons nearest the anchor leave first. With four buttons the delays are 0.15, 0.10 and
        // 0.05 s for indices 0 to 2, and the anchor gets no move.
        if (i + 1 < n)
            mFold.moves.push_back({b, a, mSubMenuBtnInitPosList[i], static_cast<float>(n - 1 - i) * kStagger});
    }
}

void GameMenuBtn::StartFoldIn() {
    const std::size_t n = m_SubMenuBtns.size();
    if (n == 0) return;
    SceneObject* anchor = m_SubMenuBtns.back();
    const Vec3 a = anchor ? PositionOf(*anchor) : Vec3{};
    mFold.running = true;
    mFold.out = false;
    // Here the first button in the list leaves first, so the delays rise with the index.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (SceneObject* b = m_SubMenuBtns[i]) mFold.moves.push_back({b, PositionOf(*b), a, static_cast<float>(i) * kStagger});
    // Later than the last arrival: with four buttons the last move ends at 0.1 + 0.1 = 0.2 s and
    // the column is hidden at 0.3 s.
    mFold.hideAt = kMoveTime + static_cast<float>(n) * kStagger;
}

void GameMenuBtn::StepFold(float dt) {
    mFold.elapsed += dt;
    bool moving = false;
    const Ease ease = mFold.out ? Ease::OutBack : Ease::InBack;
    for (const Move& m : mFold.moves) {
        const float t = std::clamp((mFold.elapsed - m.delay) / kMoveTime, 0.0f, 1.0f);
        // A button still waiting is left where it is but keeps the fold alive.
        if (mFold.elapsed < m.delay) {
            moving = true;
            continue;
        }
        const float k = Evaluate(ease, t);
        SetPositionOf(*m.obj, m.from + (m.to - m.from) * k);
        if (t < 1) moving = true;
    }
    if (mFold.hideAt >= 0) {
        // The small margin keeps rounding in the summed frame times from delaying the hide by a
        // frame.
        if (mFold.elapsed + 1e-5f >= mFold.hideAt) {
            for (SceneObject* b : m_SubMenuBtns)
                if (b) b->SetActive(false);
            mFold = {};
        }
        return;
    }
    if (!moving) mFold = {};
}

void GameMenuBtn::Update(float dt) {
    if (!mReady) {
        mSinceShown += dt;
        if (mSinceShown + 1e-5f >= kStartDelay) Record();
    }
    // The key is not read while a fold runs, so a press cannot reverse it halfway.
    if (mFold.running) StepFold(dt);
    else if (mReady && InputMgr::GetButtonDown("Menu")) {
        // Escape folds an open column through its close button (the interface's Back takes the
        // key then); what is left here is opening it, and the pad's Start both ways.
        SceneObject* anchor = m_SubMenuBtns.empty() ? nullptr : m_SubMenuBtns.back();
        const Button* closer = anchor ? anchor->Get<Button>() : nullptr;
        if (mSubMenuVisible ? closer && UiFocus::Reachable(*closer) : m_MenuBtn && UiFocus::Reachable(*m_MenuBtn))
            ToggleSubmenu();
    }
}

}  // namespace rs
