#pragma once
// How the menus start a level: the level's number becomes the current level, the level's side
// prepares its data (GameLogic::LoadLevelData, hung on prepareLevel by the scene set-up), and
// "Game" opens. PlayLevel does it through the 1.5 s screen blackout, as every button does.
#include <cstdint>
#include <functional>

namespace rs {

class LevelEntry {
public:
    static constexpr float kTransitionTime = 1.5f;
    static constexpr const char* kGameScene = "Game";

    static inline std::function<void(std::uint16_t level)> prepareLevel;

    // At once: sCurLevel, prepareLevel, open "Game" (at the end of the frame).
    static void OpenLevel(int level);
    // Through the blackout; false when a transition already runs (the request is dropped).
    static bool PlayLevel(int level);

    static void ResetStatics() { prepareLevel = nullptr; }
};

}  // namespace rs
