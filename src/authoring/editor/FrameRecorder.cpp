/*
 * Swaps two command lists at each start, so the recorded frame can be compared with its
 * predecessor before it is replayed on the target.
 */
#include "authoring/editor/FrameRecorder.h"

namespace rs {

void FrameRecorder::Begin(Color clear) {
    mFrame.swap(mBefore);
    mFrame.clear();
    mClearBefore = mClear;
    mClear = clear;
}

void FrameRecorder::End() {
    mChanged = mFirst || mClear != mClearBefore || mFrame != mBefore;
    mFirst = false;
}

void FrameRecorder::Replay() {
    mTarget.Begin(mClear);
    for (const DrawCommand& cmd : mFrame) mTarget.Draw(cmd);
    mTarget.End();
}

}  // namespace rs
