#pragma once
// The look of the tutorial guides: a dimmed canvas with the table guide's text panel or the item
// guide's card (title, picture, text), following what GuideMgr shows. GuideMgr itself decides
// when a guide opens and closes (a tap after the first second).
#include <string>

#include "platform/scene/Component.h"

namespace rs {

class Image;
class SceneObject;
class Text;

class GuideOverlay : public Component {
public:
    SceneObject* panelGuide = nullptr;
    Text* m_Text = nullptr;
    SceneObject* panelGuideItem = nullptr;
    Text* m_Title = nullptr;
    Text* m_TextTipItem = nullptr;
    Image* imageItem = nullptr;
    SceneObject* m_Canvas = nullptr;

    // Builds the overlay on its own canvas (above the level's interface) in the current scene.
    static GuideOverlay& Build();

    void LateUpdate(float dt) override;
    // Copies GuideMgr's state into the view now.
    void Sync();

private:
    std::string mShownSprite;
};

}  // namespace rs
