#include "progress/CC_LevelStarCount.h"

#include "platform/scene/SceneObject.h"
#include "progress/GlobalData.h"

namespace rs {

bool CC_LevelStarCount::Keeps(int levelID, int equalsStarCount) {
    return levelID >= 1 && levelID <= GlobalData::sMaxLevelCnt && GlobalData::GetLevelStars(levelID) == equalsStarCount;
}

void CC_LevelStarCount::OnCreate() {
    if (Keeps(m_LevelID, m_EqualsStarCount)) return;
    // Hidden now, gone at the end of the frame.
    Object().SetActive(false);
    Object().Destroy();
}

}  // namespace rs
