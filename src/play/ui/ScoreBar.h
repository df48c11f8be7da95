#pragma once
// The in-level bar that fills as the matchable balls go. Its three star marks sit where each
// star's ball threshold lies along the bar; the marks of stars 2 and 3 show a caged fish until
// the ball count falls to their threshold, then a free one, firing "AddStar" when freed.
#include <array>
#include <string>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Image;
class SceneObject;

class ScoreBar : public Component {
public:
    static inline ScoreBar* mInstance = nullptr;

    // The bar's own rectangle (its fill image is on it) and the star marks, set with the scene.
    Image* m_Bar = nullptr;
    std::array<SceneObject*, 3> m_StarMarks{};
    std::array<std::string, 3> m_CageFishSprites{"", "UI/ScoreFishCaged", "UI/ScoreFishCaged"};
    std::array<std::string, 3> m_NomalFishSprites{"UI/StarFilled", "UI/ScoreFishFree", "UI/ScoreFishFree"};
    std::string m_StarPassedEffect = "StarPassed";
    // World points kept on the marks (the centre fish line up on them).
    std::array<SceneObject*, 3> mStarWorldPoints{};

    int mMaxCount = 0;
    int mBallCount = 0;
    int mPrevBallCount = 0;
    float mValue = 0;
    float mTarget = 0;
    // Whether mark i shows its caged fish.
    std::array<bool, 3> mCaged{};

    static void SetMaxBallCount(int maxCount);
    static void SetBallCount(int ballCount);
    // World position of star mark idx (0 to 2); other values log "GetStarWorldPos:idx error".
    static Vec3 GetStarWorldPos(int idx);

    void _SetMaxBallCount(int maxCount);
    void _SetBallCount(int ballCount);
    // Where mark i sits along the bar, 0 (left) to 1 (right); meaningful once placed.
    float MarkFraction(int i) const { return mMarkFraction[static_cast<std::size_t>(i)]; }

    void OnCreate() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    std::array<float, 3> mMarkFraction{};
};

}  // namespace rs
