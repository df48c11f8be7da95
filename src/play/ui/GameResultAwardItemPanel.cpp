/*
 * Fills a popup with one item and reveals its parts in sequence. Both Load methods choose the
 * title, set the icon and text through FillItem, then call Open, which activates the panel and
 * starts ShowRoutine. Meanwhile Update darkens the backdrop from the level OnShow sets.
 */
#include "play/ui/GameResultAwardItemPanel.h"

#include <algorithm>
#include <string>

#include "data/ItemData.h"
#include "data/StaticDataMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/GameLogic.h"
#include "progress/ItemMgr.h"
#include "play/ui/UiWorld.h"

namespace rs {
namespace {
void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

void GameResultAwardItemPanel::LoadUnlockItem(int itemID) {
    SetShown(m_UnlockTitle, true);
    SetShown(m_AwardTitle, false);
    if (m_ItemCont) m_ItemCont->Object().SetActive(false);
    FillItem(itemID);
    Open(m_UnlockTitle);
}

void GameResultAwardItemPanel::LoadAwardItem(int itemID) {
    SetShown(m_AwardTitle, true);
    SetShown(m_UnlockTitle, false);
    if (m_ItemCont) {
        m_ItemCont->Object().SetActive(true);
        const int count = GameLogic::mInstance ? GameLogic::mInstance->mAwardItemCount : 0;
        m_ItemCont->text = std::to_string(count);
    }
    FillItem(itemID);
    Open(m_AwardTitle);
}

void GameResultAwardItemPanel::FillItem(int itemID) {
    // The range is checked before the id is narrowed to 16 bits; otherwise 65536 would wrap to 0
    // and look up another item.
    const ItemData* row = itemID >= 0 && itemID <= 0xFFFF
                              ? StaticDataMgr::Instance().GetItemData(static_cast<std::uint16_t>(itemID))
                              : nullptr;
    if (!row) {
        // This disables the image itself, while ShowRoutine switches the object that holds it, so
        // the icon stays disabled when the routine activates that object.
        if (m_ItemIcon) m_ItemIcon->SetEnabled(false);
        return;
    }
    if (m_ItemIcon) {
        m_ItemIcon->SetEnabled(true);
        m_ItemIcon->preserveAspect = true;
        UiWorld::SetPicture(*m_ItemIcon, ItemMgr::GetItemBigIcon(itemID));
    }
    if (m_Text) m_Text->text = ItemMgr::AwardText(itemID);
}

void GameResultAwardItemPanel::Open(SceneObject* title) {
    Object().SetActive(true);
    // A reveal still running from an earlier opening would go on switching the same objects, so it
    // is stopped before the new one starts.
    mShow.Stop();
    mShow = StartRoutine(Object(), ShowRoutine(title));
}

void GameResultAwardItemPanel::OnReturnBtn() { Object().SetActive(false); }

void GameResultAwardItemPanel::OnShow() {
    if (m_BlackBg) m_BlackBg->color = Color{0, 0, 0, 0.3f};
}

void GameResultAwardItemPanel::Update(float dt) {
    // From 0.3 the alpha passes 0.85 after about 0.18 seconds. It stops at the first value at or
    // beyond that, so steps of 0.1 seconds give 0.6, then 0.9; the cap at 1 covers a long frame.
    if (m_BlackBg && m_BlackBg->color.a < 0.85f) m_BlackBg->color.a = std::min(1.0f, m_BlackBg->color.a + 3.0f * dt);
}

// Hides what an earlier opening left visible, then shows the title at 0.1 seconds, the glows and
// icon at 0.2, the text background at 0.35 and the return button last, at 0.5.
Routine GameResultAwardItemPanel::ShowRoutine(SceneObject* title) {
    SetShown(title, false);
    for (SceneObject* g : m_Glows) SetShown(g, false);
    if (m_ItemIcon) m_ItemIcon->Object().SetActive(false);
    SetShown(m_TextBg, false);
    SetShown(m_ReturnBtn, false);
    co_await WaitSeconds(0.1f);
    SetShown(title, true);
    co_await WaitSeconds(0.1f);
    for (SceneObject* g : m_Glows) SetShown(g, true);
    if (m_ItemIcon) m_ItemIcon->Object().SetActive(true);
    co_await WaitSeconds(0.15f);
    SetShown(m_TextBg, true);
    co_await WaitSeconds(0.15f);
    SetShown(m_ReturnBtn, true);
}

}  // namespace rs
