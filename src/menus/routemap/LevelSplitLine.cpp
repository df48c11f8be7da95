/*
 * Takes the route number from the parent object's name and asks the lock table what lies ahead of
 * that route, then fills or hides the line. The parent must therefore carry its final name before
 * Start calls Setup.
 */
#include "menus/routemap/LevelSplitLine.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "data/LockData.h"
#include "data/StringMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "progress/GlobalData.h"
#include "progress/UnlockMgr.h"

namespace rs {

void LevelSplitLine::Setup() {
    const bool chinese = StringMgr::IsChinese();
    if (m_Tip_Cn) m_Tip_Cn->SetActive(chinese);
    if (m_Tip_En) m_Tip_En->SetActive(!chinese);
    const SceneObject* route = Object().Parent();
    const std::string name = route ? route->Name() : std::string();
    int a = 0;
    if (const auto us = name.find('_'); us != std::string::npos)
        std::from_chars(name.data() + us + 1, name.data() + name.size(), a);
    // "Route_3" gives a = 3, so the next level is 31 and the lock is looked up from level 30. A
    // name without an underscore or number leaves a at 0.
    mNextLevelNumber = a * 10 + 1;
    const LockData* lock = UnlockMgr::GetNextLevelLockData(static_cast<std::uint16_t>(std::clamp(a * 10, 0, 0xFFFF)), 10000);
    if (!lock) {
        Object().SetActive(false);
        return;
    }
    const int missing = static_cast<int>(lock->mNeedStarCount) - GlobalData::StarCount();
    if (missing <= 0) {
        // The stars are there: the lock opens with the level before it.
        Object().SetActive(false);
        return;
    }
    // For route 3 a lock up to level 40 belongs to the next route and gets the count; one further
    // on loses text and tips.
    if (static_cast<int>(lock->mLockParam1) <= a * 10 + 10) {
        if (m_StarCountText) m_StarCountText->text = std::to_string(missing);
    } else {
        if (m_StarCountText) m_StarCountText->Object().SetActive(false);
        if (m_Tip_En) m_Tip_En->SetActive(false);
        if (m_Tip_Cn) m_Tip_Cn->SetActive(false);
    }
}

}  // namespace rs
