#include "app/run/FramePacer.h"

#include <SDL.h>

namespace rs::app {

FramePacer::FramePacer(bool fixedDt, bool pace, int fpsCap)
    : mFixed(fixedDt), mPace(pace && fpsCap > 0), mFreq(SDL_GetPerformanceFrequency()),
      mPeriod(fpsCap > 0 ? mFreq / static_cast<std::uint64_t>(fpsCap) : 0), mLast(SDL_GetPerformanceCounter()),
      mDeadline(mLast + mPeriod) {}

float FramePacer::NextDelta() {
    if (mFixed) return 1.0f / 60.0f;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(static_cast<double>(now - mLast) / static_cast<double>(mFreq));
    mLast = now;
    return dt;
}

void FramePacer::WaitForNextFrame(bool presentedWithVsync) {
    if (!mPace || presentedWithVsync) return;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now < mDeadline) {
        SDL_Delay(static_cast<Uint32>((mDeadline - now) * 1000 / mFreq));
        mDeadline += mPeriod;
    } else {
        mDeadline = now + mPeriod;
    }
}

}  // namespace rs::app
