#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/editor/EditorWindow.h"

namespace rs::app {

void AddEditorCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("editor", "The map editor, in a window");
    auto o = std::make_shared<EditorOptions>();
    auto seed = std::make_shared<std::uint64_t>(0);
    cmd->add_option("--maps", o->maps, "Folder the editor saves maps into and opens them from first (default: maps/ in the data folder)");
    cmd->add_option("--level", o->level, "Open this level's map at start")->check(CLI::Range(1, 65535));
    cmd->add_option("--script", o->script,
                    "Input from a file: play's commands (wait, key NAME or Ctrl+Z, tap, drag, click NAME, screenshot, "
                    "expect, quit) and type TEXT")
        ->check(CLI::ExistingFile);
    cmd->add_flag("--status", o->status,
                  "Print a JSON status line (open map, balls, colour line, dirty, undo and redo depth) at every expect and at exit");
    cmd->add_option("--frames", o->frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    cmd->add_option("--screenshot", o->screenshot, "Write the last frame to this PNG file");
    cmd->add_flag("--fixed-dt", o->fixedDt, "Run every frame at exactly 1/60 s");
    auto* seedOpt = cmd->add_option("--seed", *seed, "Seed the random source");
    cmd->add_option("--fps", o->fpsCap, "Frame cap")->check(CLI::Range(0, 1000));
    cmd->callback([&options, o, seed, seedOpt] {
        ApplyGlobalOptions(options);
        if (seedOpt->count() > 0) o->seed = *seed;
        if (int rc = RunEditor(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace rs::app
