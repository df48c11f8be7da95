#pragma once
// The window behind `reefspin editor`: the editor scene with its ImGui panels over the board the
// game's renderer draws, play-tests of the open map in the same window, scripted runs.
#include <cstdint>
#include <optional>
#include <string>

namespace rs::app {

struct EditorOptions {
    std::string maps;            // the designer's map folder (default: maps/ in the data folder)
    int level = 0;               // a map to open at start (0: none)
    std::string script;          // scripted input (play's commands, `click NAME`, `type TEXT`)
    bool status = false;         // JSON status lines at every `expect` and at exit
    int frames = 0;              // quit after this many frames (0: run until closed)
    std::string screenshot;      // PNG of the last frame
    bool fixedDt = false;
    std::optional<std::uint64_t> seed;
    int fpsCap = 60;
};

// Runs until the editor is closed (asking about unsaved changes first), the frame count or the
// script's end. Returns the process exit status.
int RunEditor(const EditorOptions& options);

}  // namespace rs::app
