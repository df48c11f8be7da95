#pragma once
// The centre fish: one at the start and one more per star, up to three, lined up on marker
// points around the centre ball. The result screen sends each fish to its result star. Static
// operations do nothing without an instance (set while the manager is shown).
#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace rs {

class CenterFish;
class SceneObject;

class FishMgr : public Component {
public:
    static inline FishMgr* mInstance = nullptr;

    // Template of a centre fish.
    std::string m_FishPrefab = "FishPrefabs/CenterFish";
    // Guide point moved onto a star of the score bar when a new fish appears.
    SceneObject* m_ScoreBarTrans = nullptr;
    // The score bar's star points, by star index (0 to 2); a missing one uses the centre.
    std::vector<SceneObject*> m_ScoreBarStars;
    std::vector<SceneObject*> m_CenterFishTrans_1;
    std::vector<SceneObject*> m_CenterFishTrans_2;
    std::vector<SceneObject*> m_CenterFishTrans_3;
    SceneObject* mMapCenter = nullptr;
    std::vector<CenterFish*> mFishList;

    static constexpr float kInitDelay = 0.01f;
    static constexpr float kMoveTime = 1.0f;
    static constexpr float kArrivalSpacing = 0.3f;
    static constexpr const char* kStarGlow = "Effects/StarGlow";

    // Right after a map load: keeps the centre and runs Init 0.01 s later.
    static void OnMapLoaded(SceneObject& center);
    // With the current star count after every burst; never fewer than one fish.
    static void SetFishCount(int fishCount);
    static void UpdateCenterFishes(const std::any& param = {});
    static bool HasSwimingFish();
    static CenterFish* GetFish(int fishIndex);
    static void CenterFishMoveToStar(int fishIndex, SceneObject* destTrans, float delay,
                                     std::function<void()> finishAction);
    static void DeleteFish(CenterFish* fish);
    static int FishCount();

    void OnShow() override;
    void OnHide() override;

    // Marker names under the centre, by array (1, 2, 3).
    static const std::array<std::vector<std::string>, 3>& MarkerNames();

private:
    void Init();
    void DoSetFishCount(int fishCount);
    void DoUpdateCenterFishes();
    CenterFish* TakeFish();
    void ReturnFish(CenterFish* fish);
    void OnFishArrived(CenterFish* fish);
    Vec3 StarPoint(int star) const;
    Routine InitLater();
    void OnUpdateCenterFishesEvent(const std::any& param);
};

}  // namespace rs
