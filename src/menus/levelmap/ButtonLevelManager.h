#pragma once
// The zone map, the menu's "Level" state: every level the player may see as a button on a
// winding path, in zones of eleven. A zone shows when the total of best stars reaches its
// threshold (every reached threshold counts); a level can be played when it is at most one past
// the highest level passed. The map is built once per menu scene load, when the screen is first
// shown; each showing scrolls to the last level played. The screen also shows the gem balance,
// the stars and what the next zone still needs, the item stock, the shop, item shop, daily login
// and share buttons (each only when its panel or service exists), and the way back.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "events/LogicStateBase.h"
#include "menus/levelmap/LevelPageBars.h"
#include "platform/math/Vec.h"
#include "platform/routine/Routine.h"

namespace rs {

class ButtonLevel;
class Image;
class SceneObject;
class Text;
class UiRect;
class ZoneController;

class ButtonLevelManager : public LogicStateBase {
public:
    static inline ButtonLevelManager* mInstance = nullptr;
    SceneObject* uiRoot = nullptr;
    // The bars around the map (gems, stars, items, the buttons); see LevelPageBars.
    LevelPageBars bars;
    std::vector<ButtonLevel*> listButtonLevel;
    std::vector<ButtonLevel*> buttonLevelsZone1;
    UiRect* imageLine = nullptr;
    SceneObject* zoneContainer = nullptr;
    // Makes one zone (eleven buttons) under the container.
    std::function<ZoneController*(SceneObject& container)> zoneTemplate;
    Text* textLockZone = nullptr;
    UiRect* content = nullptr;
    UiRect* view = nullptr;  // the scroll view's window onto the content
    SceneObject* objectHighlight = nullptr;
    float offset = 0;
    std::string formatLock = "COLLECT  <color=green>{0}</color>  MORE            TO UNLOCK";
    std::string textGameOver = "COMING SOON!";
    Vec2 lineSize{24, 0};
    int currentZone = 0;
    int currentStar = 0;
    int numberStarRequire = 0;
    int currentLevel = 0;
    // Space above the last zone's top button for the lock message.
    float contentTopMargin = 260;

    // The zone count for a star total: every reached threshold counts.
    static int ZonesReached(int stars, const std::vector<int>& thresholds);
    // formatLock with the number in place of {0}.
    std::string LockText(int missing) const;
    // What a locked next level says: how many stars are still missing.
    static std::string StarsMissingText(int missing);

    bool Built() const { return mBuilt; }
    // Builds the map (zones, buttons, marker, lock message); once per scene.
    void BuildMap();
    void AddLevelToList(int zone, const std::vector<ButtonLevel*>& buttons);
    void UpdateItemCount(const std::any& param = {});
    void ScrollToCurrentLevel();
    // Where the marker sits: the level to play next, or the last shown level.
    int MarkerLevel() const;

    void OnMenuShopBtn();
    void OnMenuShopPowerBtn();
    void OnMenuDailyLoginBtn();
    void OnMenuReturnBtn();
    void OnMenuShareBtn();

    void OnStateEnter(const std::string& param) override;
    void OnStateExit(const std::string& param) override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    Routine ScrollLater();
    bool mBuilt = false;
};

}  // namespace rs
