#pragma once
// The windowed game loop behind `reefspin play` (and later `reefspin editor`): opens the window
// and the sound, installs the frame loop's input and render hooks, paces frames, and carries out
// the automation options (frame count, screenshots, fixed frame time, seed, script, status).
#include <cstdint>
#include <optional>
#include <string>

namespace rs::app {

struct PlayOptions {
    int frames = 0;                     // quit after this many frames (0: run until closed)
    std::string screenshot;             // PNG of the last frame
    bool fixedDt = false;               // every frame lasts exactly 1/60 s
    std::optional<std::uint64_t> seed;  // seeds the random source
    std::string script;                 // scripted input, see platform/script/Script.h
    bool status = false;                // JSON status lines at every `expect` and at exit
    std::string bot;                    // a bot playing the game ("greedy", "reckless")
    std::string botStyle;               // the bot a script's `bot N` uses (default greedy)
    int fpsCap = 60;                    // frame cap when the display gives no vsync
    bool vsync = true;
    std::string scene;                  // the scene to open; empty for the current level
    int level = 0;                      // the level to open (0: the saved current level)
    bool colorBlind = false;            // colour-blind symbols on for this run (and saved)
    std::string levelPage;              // "zones" or "routes": the level page the menu shows (saved)
    std::string ads;                    // "on" or "off": adverts in this and later runs (saved)
    std::string adFillFirst = "ready";  // the house services' fill: ready, empty or failing
    std::string adFillSecond = "ready";
    float adVideoSeconds = 5.0f;        // how long a rewarded video lasts
    std::string remoteConfig;           // a remote configuration file read at start-up
    std::optional<std::string> remoteConfigUrl;  // the https address to fetch it from (saved; "" clears)
    std::string timeServer;             // https:// address whose "Date" gives the trusted time (else REEFSPIN_TIME_SERVER)
};

// Runs until the window closes, Escape on the title, the frame count or the script's end.
// Returns the process exit status.
int RunPlay(const PlayOptions& options);

}  // namespace rs::app
