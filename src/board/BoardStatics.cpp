#include "board/BoardStatics.h"

#include "board/Ball.h"
#include "board/BallSpriteTheme.h"
#include "board/BoardServices.h"
#include "board/FishMgr.h"
#include "board/GameMap.h"
#include "board/SceneBg.h"

namespace rs {

void ResetBoardStatics() {
    GameMap::ResetStatics();
    Ball::ResetStatics();
    BallSpriteTheme::Reset();
    BoardServices::Reset();
    FishMgr::mInstance = nullptr;
    SceneBg::mInstance = nullptr;
}

}  // namespace rs
