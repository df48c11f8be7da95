#pragma once
// The shooter below the cluster: the queue of next colours with its display slots, the aim
// (an arrow, or the laser's reflected line), and the launch of the flying ball. Four queue
// routines (first filling, refill, advance, recolouring) share mAnimating and run one after
// another; a shot is refused while one runs.
#include <vector>

#include "board/BallEnums.h"
#include "board/IShooterQueue.h"
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class FlyBall;
class GameMap;
class IFlyBallEventDelegate;
class MapSnapshot;
class Routine;
class SceneObject;

class Shooter : public Component, public IShooterQueue {
public:
    static inline Shooter* mInstance = nullptr;

    std::vector<EColorType> mQueue;
    std::vector<SceneObject*> m_ShootingQueue;
    SceneObject* m_TempBall = nullptr;
    SceneObject* m_LaserOnEffect = nullptr;
    SceneObject* endPointLaser = nullptr;
    SceneObject* m_ShootingArrow = nullptr;
    bool mShootingLineReflection = false;
    int mQueueMaxLength = 5;
    int mQueueLength = 5;
    std::vector<Vec3> mShootingBallsInitPos, mShootingBallsInitScale;
    bool mAnimating = false;
    GameMap* mMap = nullptr;
    ObjRef mMapObj;  // the board's object, to tell a destroyed board
    // The aiming line's state (the laser line's points are `list`).
    bool mLineShown = false;
    Color mLineStartColor, mLineEndColor;

    static inline EColorType lastColorBall = EColorType::Rand;
    static inline std::vector<Vec3> list;
    static inline Vec3 arrowAngle{};
    static inline Vec2 arrowSize{0, 0.32f};

    // --- static access ---
    static int QueueCount() { return mInstance ? static_cast<int>(mInstance->mQueue.size()) : 0; }
    static const std::vector<EColorType>& Queue();
    static int GetLength() { return mInstance ? mInstance->mQueueLength : 0; }

    void SetGameMap(GameMap* map);
    void SetBallMaxLength(int max) { mQueueMaxLength = mQueueLength = max; }
    void LoadFirstBall(const std::vector<EColorType>& listColor);
    void RestoreLastQueue(const MapSnapshot& snapShot) override;
    std::vector<EColorType> GetQueueColors() const override { return mQueue; }
    int GetQueueLength() const override { return mQueueLength; }
    void FillQueue();
    FlyBall* ShootABall(Vec3 toPos, IFlyBallEventDelegate* eventDelegate);
    void PushQueue(int addBallCnt);
    void ResetQueueColors();
    void UpdateQueueColors();
    void UpdateShootingLine(Vec2 mousePos);
    // The same line toward a world point (aiming by keys).
    void UpdateShootingLineToward(Vec3 target);
    void ShowShootingLine(bool show);
    void SetShootingLineReflection(bool reflection);

    // The launch point (slot 0's resting place in the world).
    Vec3 LaunchPoint() const;
    // A colour drawn from the board's colours (Blue without colours).
    EColorType ChooseColor() const;
    // The aim's points for a world target, as UpdateShootingLine computes them (no drawing).
    std::vector<Vec3> TraceAim(Vec3 target, bool reflection) const;

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    Routine FirstFillRoutine(std::vector<EColorType> colors);
    Routine FillRoutine();
    Routine PushRoutine(int addBallCnt);
    Routine RecolorRoutine();
    Routine ReplaceMissingColors();
    Routine FillSlots(std::vector<EColorType> colors, bool append);
    void ShowNewBall(int slot);
    void SetSlotSprite(int slot, EColorType color);
    // Every queue slot at its resting place and size, showing the queue's colours.
    void PlaceQueueAtRest();
    bool SlotVisible(int slot) const;
};

}  // namespace rs
