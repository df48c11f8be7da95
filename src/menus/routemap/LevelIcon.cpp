/*
 * Derives a route map icon's level from object names and draws the icon to match the player's
 * progress. ParseName runs on creation and fills levelNumber and mMessage; UpdateLook then
 * compares the level with the passed level and mNextLockedLevel, which must be set beforehand,
 * since its default of 0 turns icons grey outside debug mode. Update animates the icon only while
 * UpdateLook has marked it as current.
 */
#include "menus/routemap/LevelIcon.h"

#include <charconv>

#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GlobalData.h"

namespace rs {
namespace {

// The whole text as a number, or nothing.
bool WholeNumber(std::string_view s, int& out) {
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The parse must use up the whole text, so "7a" fails, as does a number too large for int. A
    // minus sign does pass, which is why the callers check the range themselves.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

void LevelIcon::OnCreate() { ParseName(); }

bool LevelIcon::ParseName() {
    const std::string& name = Object().Name();
    const auto us = name.find('_');
    if (us == std::string::npos) {
        Log::Error("Level btn name has to be with format of Level_x");
        return false;
    }
    int x = 0;
    if (!WholeNumber(std::string_view(name).substr(us + 1), x) || x <= 0 || x > 10) {
        Log::Error("Levelbtn name has to be with format of level_x where x is in [1,10]");
        return false;
    }
    const SceneObject* route = Object().Parent();
    const std::string parent = route ? route->Name() : std::string();
    const auto pus = parent.find('_');
    int r = 0;
    if (parent.find("Route") == std::string::npos || pus == std::string::npos ||
        !WholeNumber(std::string_view(parent).substr(pus + 1), r) || r <= 0) {
        Log::Error("Level btn's parent must be with a name like 'Route_X' where X is greater than 0");
        return false;
    }
    // Level_7 under Route_3 gives (3 - 1) x 10 + 7 = 27.
    levelNumber = (r - 1) * 10 + x;
    if (levelNumberText) levelNumberText->text = std::to_string(levelNumber);
    // This only logs: the icon keeps its number and message.
    if (levelNumber > GlobalData::sMaxLevelCnt) Log::Error("LevelIcon:LevelNumber > GlobalData.sMaxLevelCnt");
    mMessage = std::to_string(levelNumber);
    return true;
}

float LevelIcon::NumberScale(int level) { return level < 10 ? 0.1f : level < 100 ? 0.08f : 0.06f; }

bool LevelIcon::Enabled() const { return button && button->interactable; }

void LevelIcon::UpdateLook() {
    const int p = GlobalData::sCurPassedLevel;
    const int l = levelNumber;
    auto show = [&](const std::string& sprite, bool interactable, Color c, int starEntry) {
        if (face) {
            face->SetSprite(sprite);
            face->color = c;
        }
        // An empty message means the name gave no level, so the button stays disabled whatever the
        // caller asks for, even in debug mode.
        if (button) button->interactable = interactable && !mMessage.empty();
        if (stars) {
            stars->Object().SetActive(starEntry > 0);
            // More than three stars use the three-star picture. Entry 0 is never set here, because
            // the row is hidden instead.
            if (starEntry > 0) stars->SetSprite(starsSprites[static_cast<std::size_t>(std::min(starEntry, 3))]);
        }
        if (levelNumberText) levelNumberText->Object().SetActive(interactable && !mMessage.empty());
    };
    mIsCurLevel = false;
    // The lock itself is exclusive. With 12 levels passed and the lock at 20, level 12 shows its
    // stars, 13 is current and 14 is grey; with the lock at 13, level 13 is grey too.
    if (sDebugMode) {
        show(normalLevelIcon, true, Color::White(), 0);
    } else if (l < mNextLockedLevel && l <= p) {
        show(normalLevelIcon, true, Color::White(), GlobalData::GetLevelStars(l));
    } else if (l < mNextLockedLevel && l == p + 1) {
        mIsCurLevel = true;
        show(currentLevelIcon, true, Color::White(), 0);
    } else {
        show(greyLevelIcon, false, Color{0.9f, 0.9f, 0.9f, 0.6f}, 0);
    }
}

void LevelIcon::Update(float dt) {
    if (!mIsCurLevel || !face) return;
    // The red channel runs down to 0.5 and back up at 1 per second.
    mPulse += mPulseDir * dt;
    if (mPulse <= 0.5f) mPulse = 0.5f, mPulseDir = 1;
    if (mPulse >= 1.0f) mPulse = 1.0f, mPulseDir = -1;
    face->color = Color{mPulse, 1, 1, 1};
}

}  // namespace rs
