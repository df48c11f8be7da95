/*
 * Counts down settle frames after each change, then spaces further frames by a fixed interval
 * measured from the last one.
 */
#include "authoring/editor/EditorRedraw.h"

#include <algorithm>

namespace rs {

void EditorRedraw::FrameDone(double now, bool changed) {
    mLastFrame = now;
    if (changed) mSettle = kSettleFrames;
    else if (mSettle > 0) --mSettle;
}

double EditorRedraw::SleepBefore(double now, bool ticking) const {
    if (mSettle > 0) return 0;
    return std::max(0.0, mLastFrame + (ticking ? kTickingLook : kQuietLook) - now);
}

}  // namespace rs
