#pragma once
// The line between two routes of ten levels: how many stars the next level lock still needs, when
// that lock sits in the next route; the English or the Chinese tip by the language. Without a
// lock ahead the line is hidden; a lock further on leaves the line without its text and tips.
#include "platform/scene/Component.h"

namespace rs {

class SceneObject;
class Text;

class LevelSplitLine : public Component {
public:
    Text* m_StarCountText = nullptr;
    SceneObject* m_Tip_En = nullptr;
    SceneObject* m_Tip_Cn = nullptr;
    int mNextLevelNumber = 0;

    // Reads its route's number and the lock table.
    void Setup();
    void Start() override { Setup(); }
};

}  // namespace rs
