/*
 * Returns the play loop's static state to its starting values, so that a new run does not see the
 * last one's. The instance pointers are set to null directly, without destroying the objects they
 * point to.
 */
#include "play/PlayStatics.h"

#include "board/BallEnums.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/GlobalObjs.h"
#include "play/PlayEffects.h"
#include "play/Shooter.h"
#include "play/Walls.h"
#include "play/sim/PlayStatus.h"
#include "play/ui/LevelInterface.h"

namespace rs {

void ResetPlayStatics() {
    Shooter::mInstance = nullptr;
    Shooter::lastColorBall = EColorType::Rand;
    Shooter::list.clear();
    Shooter::arrowAngle = {};
    Shooter::arrowSize = {0, 0.32f};
    GS_Game::mInstance = nullptr;
    Walls::mInstance = nullptr;
    ResetBotDriver();
    PlayEffects::ClearRequested();
    GameLogic::ResetStatics();
    GlobalObjs::mInstance = nullptr;
    ResetLevelInterfaceStatics();
}


}  // namespace rs
