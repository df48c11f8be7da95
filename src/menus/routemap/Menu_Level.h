#pragma once
// The route map, the second form of the menu's "Level" state: levels as icons along routes of
// ten, a split line before each level lock telling the stars still needed, a glow on the level to
// play next, now and then a sign inviting the player to win three stars on an earlier level, and
// the same bars as the zone map. A drag scrolls it (LevelScroller); a tap on an open icon starts
// its level, but not a tap that ends a drag.
#include <any>
#include <map>
#include <string>

#include "events/LogicStateBase.h"
#include "menus/levelmap/LevelPageBars.h"
#include "platform/routine/Routine.h"

namespace rs {

class LevelIcon;
class LevelScroller;
class SceneObject;
class Text;

class Menu_Level : public LogicStateBase {
public:
    static inline Menu_Level* mInstance = nullptr;
    static constexpr int kChallengeChance = 20;  // out of 100

    SceneObject* m_UIRoot = nullptr;
    std::map<int, LevelIcon*> mLevelIconDic;
    SceneObject* m_CurLevelGlow = nullptr;
    int mNextLockedLevel = 0;
    bool mIgnoreNextLevelIconClick = false;
    LevelScroller* m_LevelScroller = nullptr;
    SceneObject* m_TaskCanvas = nullptr;
    SceneObject* m_Challenge3StarsSign = nullptr;
    SceneObject* m_IconRoot = nullptr;
    LevelPageBars bars;

    // The first level behind the next level lock after the passed level; with no lock ahead, the
    // level after the next one (so that the next one, and level 1 of a new player, can be played).
    static int NextLockedLevel();
    // The level the challenge sign goes on: counting down from the passed level, the first with
    // fewer than 3 stars; 0 when none (or fewer than 2 levels passed).
    static int ChallengeLevel();

    // Registers the icons, gives them their looks, the glow and the sign, and scrolls.
    void PlaceIcons();
    void OnLevelIconClick(const std::string& strLevel);
    static void IgnoreNextIconClick();
    static void CancelIgnoreNextIconClick();
    void OnMenuReturnBtn();
    void UpdateItemCount(const std::any& param = {});

    void OnStateEnter(const std::string& param) override;
    void OnStateExit(const std::string& param) override;
    void Start() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

    bool Placed() const { return mPlaced; }

private:
    Routine PlaceLater();
    bool mPlaced = false;
};

}  // namespace rs
