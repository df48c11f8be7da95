/*
 * Turns a level number and the player's current level into the look and lock state of one button.
 * InitData can be called again with new numbers: it works out the state afresh, and mListening
 * keeps the click handler from being added twice.
 */
#include "menus/levelmap/ButtonLevel.h"

#include "menus/flow/LevelEntry.h"
#include "menus/levelmap/LevelMapArt.h"
#include "menus/levelmap/LevelMapCheck.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GlobalData.h"

namespace rs {

void ButtonLevel::Start() {
    if (buttonLevel && !mListening) {
        mListening = true;
        buttonLevel->AddListener([this] { OnClickLevel(); });
    }
}

void ButtonLevel::InitData(int lv, int currentLevel) {
    // InitData may run before the scene calls Start; this hooks up the button now, and the later
    // call adds nothing.
    Start();
    const LevelMapArt& pics = art ? *art : LevelMapArt::Default();
    level = static_cast<std::uint16_t>(lv);
    isLock = currentLevel < lv;
    mLockReason.clear();
    // Only a level the player could open is worth checking; its map may be missing or broken.
    if (!isLock) {
        mLockReason = LevelMapCheck::Problem(lv);
        if (!mLockReason.empty()) isLock = true;
    }
    Object().SetName(kNamePrefix + std::to_string(lv));
    if (textLevel) {
        textLevel->text = std::to_string(lv);
        // The number follows progress and not isLock, so a reached level with an unusable map
        // keeps its number beside the reason.
        textLevel->Object().SetActive(lv <= currentLevel);
    }
    if (panelLock) panelLock->SetActive(isLock);
    if (textReason) {
        textReason->text = mLockReason;
        textReason->Object().SetActive(!mLockReason.empty());
    }
    mStars.clear();
    if (lv < currentLevel) {
        mFace = pics.spriteLevelPass;
        const int s = GlobalData::GetLevelStars(lv);
        // Stars 1 to 3 pick pictures 0 to 2, and more than 3 count as 3. With 0 stars mStars stays
        // empty, which hides the row below.
        if (s > 0) mStars = pics.spriteStar[static_cast<std::size_t>(std::min(s, 3) - 1)];
    } else {
        mFace = lv == currentLevel ? pics.spriteLevelCurrent : pics.spriteLevelLock;
    }
    if (imageButton) imageButton->SetSprite(mFace);
    // The keys' focus starts on the level to play next.
    if (buttonLevel) buttonLevel->focusFirst = lv == currentLevel;
    if (imageStar) {
        imageStar->Object().SetActive(!mStars.empty());
        if (!mStars.empty()) imageStar->SetSprite(mStars);
    }
}

void ButtonLevel::OnClickLevel() {
    if (isLock) return;
    LevelEntry::PlayLevel(level);
}

}  // namespace rs
