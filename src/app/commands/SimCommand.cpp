/*
 * Registers `sim`, which plays one level without a window and prints the shots. The callback turns
 * the arguments into SimOptions, parses the list of aims, picks where saves go and calls
 * SimRunner::Run with the standard streams. Without a data folder it works in a temporary one
 * named after the process, which it removes again before any exit code is thrown.
 */
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "app/Commands.h"
#include "app/commands/CliChecks.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "play/sim/Bots.h"
#include "world/SimRunner.h"

namespace rs::app {

namespace {
struct SimArgs {
    int level = 1;
    std::uint64_t seed = 1;
    std::string aims;
    std::string bot;
    int maxShots = 200;
    bool json = false;
    std::string maps;
};
}  // namespace

void AddSimCommand(CLI::App& app, GlobalOptions& options) {
    auto args = std::make_shared<SimArgs>();
    auto* cmd = app.add_subcommand("sim", "Play a level headless and print what each shot did");
    cmd->add_option("--level", args->level, "Level number")->check(CLI::Range(1, 65535))->capture_default_str();
    cmd->add_option("--seed", args->seed, "Seed of the random source")->check(AtLeast(0))->capture_default_str();
    // Taken as plain text here; ParseAims splits and checks it in the callback, where a mistake
    // gets a message of its own.
    cmd->add_option("--aims", args->aims, "Aims in degrees from straight up, negative to the left: A1,A2,...");
    const std::vector<std::string> bots(kBotNames.begin(), kBotNames.end());
    cmd->add_option("--bot", args->bot,
                    "Bot that takes the shots once the aims are used up: greedy plays to win, reckless to lose")
        ->check(CLI::IsMember(bots));
    cmd->add_option("--max-shots", args->maxShots, "Most shots to take")->check(AtLeast(1))->capture_default_str();
    cmd->add_option("--maps", args->maps, "Play a level's map from this folder (<N>.bytes) when it is there")
        ->check(CLI::ExistingDirectory);
    cmd->add_flag("--json", args->json, "One JSON line per shot and a last line with the outcome");
    ShowGlobalOptions(cmd, {"Folder whose saved progress the run plays on and saves to",
                            "Folder of the game's assets (levels, maps, tables)",
                            "(default: none. Without --data-dir or $REEFSPIN_DATA_DIR the run keeps its saves in\n"
                            "                    memory only and never touches the player's progress)"});
    cmd->footer(
        "Give --bot NAME or --aims A1,A2,... (or both); without either nothing would be shot.\n" +
        cmd->get_footer());
    cmd->callback([&options, args] {
        ApplyGlobalOptions(options);
        // Log lines on the console would mix with the JSON lines, so they are turned off unless
        // --verbose asks for them.
        if (args->json && !options.verbose) Log::SetConsoleEnabled(false);
        SimOptions o;
        o.level = args->level;
        o.seed = args->seed;
        // An empty name means no bot; botName then keeps the default it has in SimOptions.
        o.bot = !args->bot.empty();
        if (o.bot) o.botName = args->bot;
        o.maxShots = args->maxShots;
        o.json = args->json;
        o.mapsDir = args->maps;
        std::string error;
        if (!args->aims.empty()) {
            auto aims = SimRunner::ParseAims(args->aims, error);
            // A list that cannot be parsed ends the command here, before the temporary folder is
            // made, so nothing is left to clear up.
            if (!aims) {
                std::cerr << "reefspin sim: " << error << "\n";
                throw CLI::RuntimeError(1);
            }
            o.aims = std::move(*aims);
        }
        // A simulated win must never touch the player's own progress: without --data-dir the
        // run keeps its saves in memory only (nobody reads them after the run, so they need not
        // reach a disk), with a throw-away folder as its data folder.
        std::filesystem::path scratch;
        if (options.dataDir.empty()) {
            o.keepProgress = false;
            std::error_code ec;
            // The process number keeps runs at the same time apart: process 4242 uses
            // reefspin-sim-4242.
            scratch = std::filesystem::temp_directory_path(ec) /
                      ("reefspin-sim-" + std::to_string(::getpid()));
            std::filesystem::create_directories(scratch, ec);
            // Has to come before Run, so that the run already finds the temporary folder as its
            // data folder.
            Paths::SetDataDir(scratch.string());
        }
        const int rc = SimRunner::Run(o, std::cout, std::cerr);
        std::cout.flush();
        // scratch is set only in the branch without a data folder. This test therefore keeps
        // remove_all away from a folder the user named.
        if (!scratch.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(scratch, ec);
        }
        // Thrown last, so that the output is flushed and the temporary folder removed for a run
        // that returns an error as well.
        if (rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace rs::app
