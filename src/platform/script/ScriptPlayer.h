#pragma once
// Plays a parsed script into Input, one frame at a time: called from the frame loop's input hook,
// after the device's own events. Taps and keys are held for one frame and released in the next,
// and the command after a release starts a frame later, so the game sees every press.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/script/Script.h"

namespace rs {

class ScriptPlayer {
public:
    // Seconds the bot waits for the game to want a shot before it gives up.
    static constexpr float kBotPatience = 60.0f;

    explicit ScriptPlayer(std::vector<ScriptCommand> commands);

    // Asked to write the frame being made to a PNG file (after it is drawn).
    std::function<void(const std::string& file)> onScreenshot;
    // Status lines (printed at every `expect` when enabled).
    std::function<void(const std::string& line)> onStatus;

    void Step();
    bool Done() const { return mDone; }
    // 0 when the script ran to its end or `quit`; 1 when an `expect` failed or a command could
    // not run.
    int ExitCode() const { return mExitCode; }
    const std::string& Error() const { return mError; }

    // {"scene":…,"state":…,"frame":…} plus the game's fields from ScriptHooks::statusJson.
    static std::string StatusLine();

private:
    bool Run(const ScriptCommand& c, float dt);  // true: needs more frames
    bool Shoot(float angle);                     // true while the shot is in progress
    void Fail(const ScriptCommand& c, const std::string& why);
    Vec2 CanvasToScreen(float x, float y) const;
    // Where `click` presses: the centre of the named button when a tap there reaches it.
    static std::optional<Vec2> ClickPoint(const std::string& name, std::string& why);

    std::vector<ScriptCommand> mCommands;
    std::size_t mIndex = 0;
    int mPhase = 0;
    // Real time the command has run, in whole nanoseconds: a sum of frame times in a float stops
    // growing after some days of waiting (and drifts long before).
    std::int64_t mElapsedNs = 0;
    double ElapsedSeconds() const { return static_cast<double>(mElapsedNs) * 1e-9; }
    int mShotPhase = 0;
    int mShotsTaken = 0;
    float mBotAngle = 0;
    Vec2 mClickAt;
    bool mDone = false;
    int mExitCode = 0;
    std::string mError;
};

}  // namespace rs
