#include "board/BoardStatics.h"

#include "board/Ball.h"
#include "board/BallSpriteTheme.h"
#include "board/BoardServices.h"
#include "board/GameMap.h"

namespace rs {

void ResetBoardStatics() {
    GameMap::ResetStatics();
    Ball::ResetStatics();
    BallSpriteTheme::Reset();
    BoardServices::Reset();
}

}  // namespace rs
