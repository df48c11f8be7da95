/*
 * Steps a sprite through a list of images on a countdown. OnShow resets the frame and timer and
 * draws at once; Update then runs the timer down and, when it reaches zero, moves one frame
 * forward or, on the return leg of a ping-pong, backward. Both steps share the frame index and
 * finish in Draw, which clears the sprite for an index outside the list or an empty frame.
 */
#include "board/FrameAnim.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace rs {

SpriteRenderer* FrameAnim::Renderer() {
    if (!mRenderer) mRenderer = Object().Get<SpriteRenderer>();
    return mRenderer;
}

void FrameAnim::OnShow() {
    if (mPlayDelay > 0) {
        // Index -1 matches no frame, so Draw shows nothing during the delay and the first step
        // lands on frame 0.
        mCurFrameIdx = -1;
        mTime = mPlayDelay;
    } else {
        mCurFrameIdx = 0;
        mTime = mFrameTime;
    }
    mPlaying = true;
    Draw();
}

void FrameAnim::Update(float dt) {
    if (!mPlaying || mFrames.empty() || mTime <= 0) return;
    mTime -= dt;
    if (mTime > 0) return;
    // The overshoot is dropped: at most one step per frame, as the animations were timed.
    mTime = mFrameTime;
    if (mIsPong) StepBackward(); else StepForward();
}

void FrameAnim::StepForward() {
    const int count = static_cast<int>(mFrames.size());
    ++mCurFrameIdx;
    if (mCurFrameIdx >= count) {
        switch (mEndActionType) {
            case EAnimEndAction::KeepLast:
                mPlaying = false;
                mCurFrameIdx = count > 0 ? count - 1 : 0;
                break;
            case EAnimEndAction::KeepFirst:
                mPlaying = false;
                mCurFrameIdx = 0;
                break;
            case EAnimEndAction::Loop:
                mCurFrameIdx = 0;
                break;
            case EAnimEndAction::PingPong:
                mIsPong = true;
                // The last frame was just shown, so the way back starts one before it: three
                // frames run 0, 1, 2, 1, 0, 1.
                mCurFrameIdx = count >= 2 ? count - 2 : 0;
                break;
            case EAnimEndAction::DeactiveObj:
                mPlaying = false;
                Object().SetActive(false);
                return;
            case EAnimEndAction::DestroyObj:
                mPlaying = false;
                Object().Destroy();
                return;
        }
    }
    Draw();
}

void FrameAnim::StepBackward() {
    const int count = static_cast<int>(mFrames.size());
    --mCurFrameIdx;
    if (mCurFrameIdx < 0) {
        mIsPong = false;
        mCurFrameIdx = count >= 2 ? 1 : count - 1;
    }
    Draw();
}

void FrameAnim::Draw() {
    SpriteRenderer* r = Renderer();
    if (!r) return;
    if (mCurFrameIdx >= 0 && mCurFrameIdx < static_cast<int>(mFrames.size()) && mFrames[mCurFrameIdx])
        r->SetSprite(mFrames[mCurFrameIdx]->name);
    else
        r->ClearSprite();
}

}  // namespace rs
