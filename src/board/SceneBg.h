#pragma once
// The level's background picture. It collects the background fish among its children and tells
// them where the flying ball is, so they dart away from it.
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Fish;

class SceneBg : public Component {
public:
    static inline SceneBg* mInstance = nullptr;
    std::vector<Fish*> mFishes;

    // Finds the Fish components under this object.
    void CollectFishes();
    // Called every frame while a ball flies: each fish checks the ball's x and y at its own z.
    void SetFlyBallPos(Vec3 ballPos);
    static void SetFlyBallPosStatic(Vec3 ballPos) {
        if (mInstance) mInstance->SetFlyBallPos(ballPos);
    }

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace rs
