#pragma once
// The playing state of the level: loads the board, reads the aiming touch, resolves what the
// flying ball meets (attach, push, bursts, loose balls, compliments), ends turns with punishment
// waves, runs the spin wheel, and decides winning and losing.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "board/BallEnums.h"
#include "platform/math/Vec.h"
#include "platform/scene/ObjRef.h"
#include "play/IFlyBallEventDelegate.h"
#include "events/LogicStateBase.h"
#include "progress/IItemEffectTarget.h"

namespace rs {

class Ball;
class FlyBall;
class GameMap;
class PunishBall;
class Routine;
class SceneObject;
class Walls;

class GS_Game : public LogicStateBase, public IFlyBallEventDelegate, public IItemEffectTarget {
public:
    static inline GS_Game* mInstance = nullptr;
    static constexpr const char* kUseSpinToContinue = "UseSpinToContinue";

    ObjRef m_UpPanelUI;
    ObjRef m_DownPanelUI;
    ObjRef m_UseSpinTip;
    ObjRef m_UseLaserTip;
    GameMap* mMap = nullptr;  // none once its object is gone (checked every frame by mMapObj)
    ObjRef mMapObj;
    // The flying ball's object: it goes back to its pool at the end of every flight.
    ObjRef mFlyBall;
    // The punishment balls in flight (pooled board-ball objects); a handle that reads as gone
    // no longer counts.
    std::vector<ObjRef> mPunishBalls;
    Walls* m_Walls = nullptr;
    ObjRef objectLaser;
    ObjRef hand;
    bool mAnimating = false;
    int mHitBallSfxIndex = 0;
    std::string mGameLoseReason;
    bool mIsMouseDown = false;
    unsigned mBeganPress = 0, mEndedPress = 0;  // the presses whose Began / Ended were read
    int mAddBallCount = 0;
    // Debug record of the last punishment wave.
    Vec3 rayOrigin{}, rayDirection{};
    std::vector<Vec3> list, listDirection;

    // --- state ---
    void OnStateEnter(const std::string& param) override;
    void OnStateExit(const std::string& param) override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update(float dt) override;

    // --- flying ball ---
    void OnFlyBallHitBall(SceneObject& hitBall, Vec3 hitDir) override;
    void OnFlyballHitWall(SceneObject& hitWall, int count) override;
    void OnFlyballHitCenter(SceneObject& center, Vec3 flyDir) override;
    static SceneObject* CreateAFlyBallObj(EBallType ballType, EColorType colortype, Vec3 pos, const std::string& name);
    static SceneObject* CreateABallObj(EBallType ballType, EColorType colortype, Vec3 pos, const std::string& ballname);
    // The flying ball while it exists (a pooled one reads as none).
    FlyBall* CurrentFlyBall() const;

    // --- bursts ---
    void CalculateComboBalls(const std::string& centerBall, std::vector<Ball*>& comboBalls,
                             std::vector<Ball*>& icyBalls);
    Routine ComboBalls(std::vector<Ball*> comboBalls, std::vector<Ball*> icyBalls, std::function<void()> actionWhenFinish);
    Routine ShakeBall(Ball* ball, Vec3 shakeDirInLocalSpcace);
    void OnBallWillCollideEvent(const std::any& param);

    // --- turns ---
    void OnNewTurn();
    void AddPunishBallsAddFillShooter();
    void OnPunishBallHitBall(PunishBall& punishBall, SceneObject* hitBall);
    void SpinWheel() override;

    // --- end of the level ---
    void OnGameWin();
    void OnGameLose(const std::string& reason);
    void ChangeToResultState();
    void OnBallHitWall(const std::any& param);
    void OnAddStar(const std::any& param);
    void UseSpinToContinue();

    // --- items ---
    void SetShootingLineReflection(bool on) override;
    void ShowLaserObject() override;

    // --- input ---
    void UpdateShootingInput();
    // Fires toward a world point as a released touch would; the flying ball or none.
    FlyBall* ShootToward(Vec3 worldPoint);
    // Aiming by keys or gamepad: the "Horizontal" axis turns the aim (degrees from straight up,
    // negative to the left), slower while "Fine" is held; "Fire" shoots there as a lifted finger.
    static constexpr float kKeyAimRate = 60.0f;      // degrees per second at full axis
    static constexpr float kKeyAimFineRate = 15.0f;  // the same while "Fine" is held
    static constexpr float kKeyAimLimit = 80.0f;     // either side of straight up
    float mKeyAim = 0.0f;
    bool mKeyAiming = false;  // the aim line shows for the keys' aim
    void UpdateKeyInput(float dt);
    // True when a shot would be taken now (no flight, no punishment, no routine, no result).
    bool CanShoot() const;

    // Buttons.
    void OnReturnBtn();
    void OnShopBtn();
    void OnShareBtn();

    // Counters for headless runs and tests.
    struct ShotReport {
        std::string hit;          // "Ball", "Center", "Bomb", "Wall5", "Lost", or empty while flying
        std::string slot;         // the slot the shot took, empty when none
        int burst = 0;            // balls of the burst group
        int fallen = 0;           // loose balls dropped by the burst
        int punished = 0;         // punishment balls sent at the turn end
        int walls = 0;            // wall bounces
    };
    ShotReport mLastShot;
    int mShotsFired = 0;
    int mShotsResolved = 0;

private:
    void LoadMap();
    void ShowLevelTips();
    void ReturnFlyBall();
    void EndTurnWithoutBurst();
    void HideAim();
    Routine ShowHandLater();
    Routine ShowLaserTipLater();
    Routine AfterWin();
    Routine AfterLose();
    Routine SpinRoutine(std::vector<Ball*> balls);
    Routine ComplimentMotion(ObjRef fx);
    void PushCenter(Vec3 force, Vec3 at);
    SceneObject* Center() const;
    bool mLoaded = false;
};

}  // namespace rs
