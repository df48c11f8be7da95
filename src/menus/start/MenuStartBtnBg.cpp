/*
 * Gives the start button a random picture from its list; an empty list leaves the button as it is.
 */
#include "menus/start/MenuStartBtnBg.h"

#include "platform/Random.h"
#include "platform/ui/Image.h"

namespace rs {

void MenuStartBtnBg::Start() {
    if (m_BgSpriteList.empty()) return;
    mChosen = m_BgSpriteList[static_cast<std::size_t>(Random::Range(0, static_cast<int>(m_BgSpriteList.size())))];
    if (target) target->SetSprite(mChosen);
}

}  // namespace rs
