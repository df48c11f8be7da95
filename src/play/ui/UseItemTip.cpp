/*
 * Shows a short text with its background, fading both in and out by a routine. The Show overloads
 * all end in ShowText, which sets the text, counts the showing and restarts the fade. Hide stops
 * the routine and disables the two graphics but leaves the object itself active.
 */
#include "play/ui/UseItemTip.h"

#include <algorithm>

#include "data/StringMgr.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rs {

void UseItemTip::OnCreate() {
    if (m_TipText) m_TipText->text = StringMgr::GetText(m_StringRefName);
}

void UseItemTip::OnShow() { Hide(); }

void UseItemTip::ShowOn(SceneObject& obj) {
    if (UseItemTip* tip = obj.Get<UseItemTip>()) tip->Show();
    else obj.SetActive(true);
}

void UseItemTip::Show() { Show(m_StringRefName); }

void UseItemTip::Show(const std::string& strRef) { ShowText(StringMgr::GetText(strRef)); }

void UseItemTip::ShowText(const std::string& text) {
    if (m_TipText) m_TipText->text = text;
    // The count also rises when a visible tip is restarted. Past the limit, a fade still running
    // goes on undisturbed with the new text.
    if (mShowedCount >= m_MaxShowCount) return;
    ++mShowedCount;
    Hide();
    // The tip object may be hidden in the scene until it is first asked for.
    if (!Object().ActiveInHierarchy()) Object().SetActive(true);
    // Started after the object is activated: OnShow calls Hide, which would stop a fade begun
    // earlier.
    mFade = StartRoutine(Object(), FadeRoutine());
}

void UseItemTip::Hide() {
    mFade.Stop();
    mFade = {};
    if (m_TipText) m_TipText->SetEnabled(false);
    if (m_TipBg) m_TipBg->SetEnabled(false);
}

void UseItemTip::SetAlpha(float a) {
    if (m_TipBg) m_TipBg->color.a = a;
    if (m_TipText) m_TipText->color.a = a;
}

Routine UseItemTip::FadeRoutine() {
    if (m_TipBg) m_TipBg->SetEnabled(true);
    if (m_TipText) m_TipText->SetEnabled(true);
    float a = 0;
    SetAlpha(a);
    // At 2 per second this takes about half a second. It stops at 0.9 or above, so the tip holds
    // at whatever opacity the last step reached, between 0.9 and 1.
    while (a < 0.9f) {
        co_await NextFrame();
        a = std::min(1.0f, a + 2.0f * Time::DeltaTime());
        SetAlpha(a);
    }
    co_await WaitSeconds(2.0f);
    while (a > 0) {
        co_await NextFrame();
        a = std::max(0.0f, a - 2.0f * Time::DeltaTime());
        SetAlpha(a);
    }
}

}  // namespace rs
