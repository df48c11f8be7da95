/*
 * Registers the `editor` sub-command and turns its command line into the EditorOptions that
 * RunEditor takes. Parsing writes into shared objects; the callback then applies the global
 * options, adds the seed when one was given, and runs the editor until it ends. A non-zero result
 * leaves as a CLI::RuntimeError that carries it as the exit code.
 */
#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/commands/CliChecks.h"
#include "app/editor/EditorWindow.h"

namespace rs::app {

void AddEditorCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand(
        "editor",
        "The map editor, in a window (make, save and play-test level maps)");
    // CLI11 writes into these objects while parsing, after this function has returned, so they
    // live on the heap and the callback's copies of the pointers keep them alive.
    auto o = std::make_shared<EditorOptions>();
    auto seed = std::make_shared<std::uint64_t>(0);
    cmd->add_option("--maps", o->maps,
                    "Folder the editor saves maps into and opens them from first, made when missing (default: maps/ in "
                    "the data folder)")
        ->type_name("DIR");
    cmd->add_option("--level", o->level, "Open this level's map at start (the designer's copy, else the shipped map)")
        ->check(CLI::Range(1, 65535));
    cmd->add_option("--script", o->script,
                    "Input from a file, one command a line: play's commands, `click NAME` on the editor's buttons and "
                    "`type TEXT` into its boxes; see `reefspin help script`")
        ->check(CLI::ExistingFile);
    cmd->add_flag("--status",
                  o->status, "Print a JSON status line (open map, balls, colour line, dirty, undo and redo depth) at every expect and at exit");
    cmd->add_option("--frames", o->frames, "Quit after N frames (default: run until the window is closed)")
        ->check(AtLeast(0));
    cmd->add_option("--screenshot", o->screenshot, "Write the last frame to this PNG file")->type_name("FILE");
    cmd->add_flag("--fixed-dt", o->fixedDt, "Run every frame at exactly 1/60 s");
    auto* seedOpt = cmd->add_option("--seed", *seed, "Seed the random source (default: a new seed each run)")->check(AtLeast(0));
    cmd->add_option("--fps", o->fpsCap, "Frame cap")->check(CLI::Range(0, 1000))->capture_default_str();
    ShowGlobalOptions(cmd, {"Folder of the default maps/ folder and of the play-tests' own saves\n"
                            "                    (editor-playtest.db; the player's progress is never touched)",
                            "Folder of the game's assets (the shipped maps and tables)"});
    // Setting a footer replaces the one before, so the text already there is read back and put at
    // the end.
    cmd->footer(
        "The editor opens the designer's copy of a map (<level>.bytes in the maps folder) before the shipped one\n"
        "and saves only into the maps folder; `reefspin play --maps DIR` and `reefspin sim --maps DIR` play those\n"
        "copies. A play-test runs the open map as its level in the same window.\n" +
        cmd->get_footer());
    cmd->callback([&options, o, seed, seedOpt] {
        ApplyGlobalOptions(options);
        // The count is tested, not the value, so `--seed 0` is a real seed; without the option
        // o->seed stays empty and RunEditor draws one from std::random_device.
        if (seedOpt->count() > 0) o->seed = *seed;
        if (int rc = RunEditor(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace rs::app
