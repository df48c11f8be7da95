#pragma once
// What scripted play and the status line need from the game, set by the game's scenes while they
// run (and cleared by the fresh world). Every hook is optional; a script command that needs an
// unset hook fails with a message naming it.
#include <functional>
#include <optional>
#include <string>

#include "platform/math/Vec.h"

namespace rs {

class ScriptHooks {
public:
    // Name of the state the scene's state machine is in ("Game", "Result"), for `expect S/STATE`.
    static inline std::function<std::string()> currentState;
    // The game's part of the status line: a JSON object's text, e.g.
    // {"level":3,"result":"NotYet","stars":1,"queue":[2,5],"balls":41}.
    static inline std::function<std::string()> statusJson;
    // Where shots start, in world units, for `shoot`; none while there is no shooter.
    static inline std::function<std::optional<Vec3>()> launchPoint;
    // The bot's next aim in degrees from straight up (positive to the right), or none while the
    // game is not waiting for a shot.
    static inline std::function<std::optional<float>()> botShot;
    // True once the game will want no more shots (the level has a result); `bot N` ends then.
    static inline std::function<bool()> botFinished;

    // Clicks the interface button of that name; false when there is no such button now.
    static inline std::function<bool(const std::string&)> click;
    // Types text into the focused input box.
    static inline std::function<void(const std::string&)> typeText;

    static void Reset();
};

}  // namespace rs
