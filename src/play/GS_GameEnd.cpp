/*
 * Closes a level once, as a win or a loss, and can take a loss back. Both ends pass the same gate,
 * mGameResult still NotYet, then set it, freeze the centre, stop the music and start a short
 * routine that asks the state machine for the result screen. A win also books its stars, gems,
 * item and score and saves them before that wait. UseSpinToContinue is the way back from a loss:
 * it clears the flight, the result and the freeze before the spin item is used.
 */
#include "play/GS_Game.h"

// Winning, losing, the settlement of a win and the continue after a loss.
#include <algorithm>
#include <cmath>

#include "audio/SoundMgr.h"
#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "board/FishMgr.h"
#include "board/GameMap.h"
#include "board/SceneBg.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/pool/Pool.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "events/EventMgr.h"
#include "play/FlyBall.h"
#include "play/GameLogic.h"
#include "play/PlayEffects.h"
#include "play/PunishBall.h"
#include "play/Shooter.h"
#include "play/Walls.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/UnlockMgr.h"
#include "play/ui/LevelInterface.h"
#include "play/ui/ScoreBar.h"
#include "play/ui/UseItemTip.h"
#include "tasks/TaskEvents.h"

#include "play/GS_GameParts.h"

namespace rs {

using namespace gs_game;

// --- end of the level -------------------------------------------------------------------------

void GS_Game::OnGameWin() {
    GameLogic* logic = Logic();
    // The first result stands: a ball that reaches a wall after the win, or a second loss, changes
    // nothing.
    if (!logic || logic->mGameResult != EGameResult::NotYet) return;
    if (!mMap || !mMap->mLoadedWhole) {
        // A board that is not its whole map proves nothing: no result is settled or saved.
        Log::Error("GS_Game: the map of level " + std::to_string(GameLogic::sLevelID) +
                   " did not load whole; no result is saved");
        return;
    }
    logic->mGameResult = EGameResult::Win;
    const int level = GameLogic::sLevelID;
    {
        // The old best must be read before SetLevelStars below, or a would already be at least s
        // and nothing would be paid. With a best of 1 and 3 stars now, the reward is 2 stars and
        // GEM_STAR[3] minus GEM_STAR[1]; a replay with equal or fewer stars pays 0. The clamps
        // keep both table indices within 0 to 3.
        const int a = std::clamp(GlobalData::GetLevelStars(level), 0, 3);
        const int s = std::clamp(logic->mCurStar, 0, 3);
        logic->mRewardStar = std::max(0, s - a);
        logic->mRewardGem = s > a ? std::max(0, GameConst::GEM_STAR[static_cast<std::size_t>(s)] -
                                                    GameConst::GEM_STAR[static_cast<std::size_t>(a)])
                                  : 0;
        GlobalData::SetLevelStars(level, std::max(a, s));
        if (GlobalData::sCurPassedLevel < level) GlobalData::sCurPassedLevel = level;
        logic->mAwardItemID = 0;
        logic->mAwardItemCount = 0;
        // The item belongs to the first three-star win of a level above 5: the best stored above
        // is then 3, so a replay reads a as 3 and fails this test. Levels 6 to 10 give two, later
        // ones give one.
        if (a <= 2 && s == 3 && level > 5) {
            logic->mAwardItemID = static_cast<std::uint16_t>(Random::Range(1, 3));
            logic->mAwardItemCount = level <= 10 ? 2 : 1;
        }
        const auto& cc = logic->mComplimentCount;
        // Three stars with compliment counts 2, 1 and 0 make 300 + 10 + 10 = 320.
        logic->mCurLevelScore = 100 * s + 5 * cc[0] + 10 * cc[1] + 15 * cc[2];
        const bool best = GlobalData::UpdateLevelScore(level, s, cc[2], cc[1], cc[0]);
        Log::Info("LevelScore:" + std::to_string(GlobalData::GetLevelScore(level)) +
                  " | newHighScore=" + (best ? "True" : "False"));
        GlobalData::Save();
    }
    SendTaskEvent(TaskEvent::LevelPassed, std::to_string(level));
    if (SceneObject* c = Center()) {
        FreezeTurn(c, true);
        if (mMap) mMap->DeleteAllBalls(true);
        if (auto* r = c->Get<SpriteRenderer>()) r->SetEnabled(false);
        PlayEffects::Show("CenterBreak", c->Position(), 2.0f);
    }
    SoundMgr::PlaySoundEffect("Win", 1.0f);
    SoundMgr::StopMusic(true);
    StartRoutine(Object(), AfterWin());
}

Routine GS_Game::AfterWin() {
    co_await WaitSeconds(0.8f);
    ChangeToResultState();
}

void GS_Game::OnGameLose(const std::string& reason) {
    HideAim();
    GameLogic* logic = Logic();
    if (!logic || logic->mGameResult != EGameResult::NotYet) return;
    mGameLoseReason = reason;
    logic->mGameResult = EGameResult::Lose;
    // A shot still in the air stops where it is: landing behind the result screen would change
    // the board and start its routines on the hidden playing state. A continue takes it back.
    if (FlyBall* fly = CurrentFlyBall()) fly->mVelocity = {};
    FreezeTurn(Center(), true);
    SoundMgr::PlaySoundEffect("Lose", 1.0f);
    SoundMgr::StopMusic(true);
    StartRoutine(Object(), AfterLose());
}

Routine GS_Game::AfterLose() {
    co_await WaitSeconds(0.5f);
    ChangeToResultState();
}

void GS_Game::ChangeToResultState() {
    // After a win the parameter is whatever mGameLoseReason still holds, which is why a continue
    // clears it.
    if (mStateMachine) mStateMachine->ChangeState("Result", mGameLoseReason);
}

void GS_Game::OnBallHitWall(const std::any& param) {
    Ball* ball = nullptr;
    if (const auto* p = std::any_cast<Ball*>(&param)) ball = *p;
    if (!ball || !mMap) return;
    // Only a ball of the board counts; its slot may hold another ball by now.
    if (mMap->GetBall(ball->mLayer, ball->mPhase, ball->mIndex) != ball) return;
    // A ball that has lived less than 0.3 seconds is taken off without a loss, even during a burst
    // or a spin, since this test comes before the one on mAnimating.
    if (ball->mLiveTime < 0.3f) {
        mMap->DeleteBall(*ball, true);
        return;
    }
    // Bursts and the spin hold mAnimating; a wall contact during them costs nothing.
    if (mAnimating) return;
    const Vec3 bp = ball->Object().Position();
    const Vec3 cp = Center() ? Center()->Position() : Vec3{};
    const float dx = bp.x - cp.x, dy = bp.y - cp.y;
    float rot = 0;
    // The larger offset from the centre picks the side, a tie counting as vertical: an offset of
    // (3, 1) gives 180, (1, -4) gives 80.
    if (std::fabs(dx) <= std::fabs(dy)) rot = dy > 0 ? -80.0f : 80.0f;
    else rot = dx > 0 ? 180.0f : 0.0f;
    PlayEffects::Show("HitWall", bp - Vec3{0, 0, 0.01f}, 4.0f, rot);
    OnGameLose("HitWall");
}

void GS_Game::OnAddStar(const std::any&) {}

void GS_Game::UseSpinToContinue() {
    // The loss stands unless the spin really turns the wheel: nothing is used up for nothing.
    if (!ItemMgr::mInstance || !ItemMgr::mInstance->CanUseItem(GameConst::SPIN_GAME_ID)) {
        const ItemBlock block = ItemMgr::mInstance ? ItemMgr::mInstance->Blocker(GameConst::SPIN_GAME_ID) : ItemBlock::NoLevel;
        Log::Warning("GS_Game:No spin to continue with: " + ItemMgr::Describe(block, GameConst::SPIN_GAME_ID));
        ChangeToResultState();
        return;
    }
    // A loss by a bomb leaves the flying ball out of its pool, so it is taken back here.
    if (CurrentFlyBall()) {
        ReturnFlyBall();
        if (Shooter::mInstance) Shooter::mInstance->FillQueue();
    }
    mFlyBall = {};
    if (Logic()) Logic()->mGameResult = EGameResult::NotYet;
    mGameLoseReason.clear();
    // SpinRoutine turns the centre through its body's angular velocity, so the rotation has to be
    // free before the item is used.
    FreezeTurn(Center(), false);
    ItemMgr::mInstance->UseItem(GameConst::SPIN_GAME_ID);
    // The loss faded the music out; the level goes on with its track.
    SoundMgr::PlayMusic("Game", true);
}


}  // namespace rs
