#pragma once
// One level button of the zone map: face, star row, number label, lock overlay. A passed level
// shows the passed face and its best stars, the level to play next the current face, a level
// further on the lock face and overlay without its number. A tap on a playable level starts it
// through the blackout; a tap on a locked one does nothing. A level whose map is missing or
// damaged is locked whatever the progress, and says why under its face.
#include <cstdint>
#include <string>

#include "platform/scene/Component.h"

namespace rs {

class Button;
class Image;
class SceneObject;
class Text;
struct LevelMapArt;

class ButtonLevel : public Component {
public:
    static constexpr const char* kNamePrefix = "Level_";

    Image* imageButton = nullptr;
    Image* imageStar = nullptr;
    Text* textLevel = nullptr;
    SceneObject* panelLock = nullptr;
    Button* buttonLevel = nullptr;
    Text* textReason = nullptr;  // under the face: why a level cannot open
    const LevelMapArt* art = nullptr;

    std::uint16_t level = 0;
    bool isLock = true;
    // Set when the level's map cannot be used.
    std::string mLockReason;
    // The pictures chosen for the face and the star row (empty: star row hidden).
    std::string mFace;
    std::string mStars;

    void InitData(int level, int currentLevel);
    void OnClickLevel();

    void Start() override;

private:
    bool mListening = false;
};

}  // namespace rs
