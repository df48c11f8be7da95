#pragma once
// Game and real time as the frame loop advances them. Nothing in the game reads the wall clock.
namespace rs {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // Longest frame the game advances by at once; a longer stall is cut to this.
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    // Game time: scaled, stops when the time scale is 0.
    static float DeltaTime() { return sDeltaTime; }
    static double GameTime() { return sGameTime; }
    // Real time since start and the real length of this frame.
    static float UnscaledDeltaTime() { return sUnscaledDeltaTime; }
    static double RealTime() { return sRealTime; }
    static float FixedDeltaTime() { return kFixedDeltaTime; }
    static float TimeScale() { return sTimeScale; }
    static void SetTimeScale(float scale) { sTimeScale = scale < 0 ? 0 : scale; }
    static long FrameCount() { return sFrameCount; }
    // True while the loop runs fixed steps.
    static bool InFixedStep() { return sInFixedStep; }

    static void Reset();

private:
    friend class FrameLoop;
    static inline float sDeltaTime = 0;
    static inline double sGameTime = 0;
    static inline float sUnscaledDeltaTime = 0;
    static inline double sRealTime = 0;
    static inline float sTimeScale = 1;
    static inline long sFrameCount = 0;
    static inline bool sInFixedStep = false;
};

}  // namespace rs
