/*
 * Returns the board's shared state to its starting values through each owner's own reset. The two
 * instance pointers are just cleared; their objects are not destroyed here.
 */
#include "board/BoardStatics.h"

#include "board/Ball.h"
#include "board/BallSpriteTheme.h"
#include "board/BoardServices.h"
#include "board/FishMgr.h"
#include "board/GameMap.h"
#include "board/MapFiles.h"
#include "board/SceneBg.h"

namespace rs {

void ResetBoardStatics() {
    GameMap::ResetStatics();
    Ball::ResetStatics();
    BallSpriteTheme::Reset();
    BoardServices::Reset();
    MapFiles::Reset();
    FishMgr::mInstance = nullptr;
    SceneBg::mInstance = nullptr;
}

}  // namespace rs
