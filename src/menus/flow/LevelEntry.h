#pragma once
// How the menus start a level. The program's scene flow hangs its own opening on playLevel (it
// checks the level can be played and says why not); without it the level's number becomes the
// current level, prepareLevel readies its data, and "Game" opens, through the 1.5 s blackout.
#include <cstdint>
#include <functional>

namespace rs {

class LevelEntry {
public:
    static constexpr float kTransitionTime = 1.5f;
    static constexpr const char* kGameScene = "Game";

    static inline std::function<bool(int level)> playLevel;
    static inline std::function<void(std::uint16_t level)> prepareLevel;

    // At once: sCurLevel, prepareLevel, open "Game" (at the end of the frame).
    static void OpenLevel(int level);
    // Through the blackout; false when a transition already runs (the request is dropped).
    static bool PlayLevel(int level);

    static void ResetStatics() {
        playLevel = nullptr;
        prepareLevel = nullptr;
    }
};

}  // namespace rs
