/*
 * Registers `levels` with its sub-command `check`, which tests maps against their level records
 * and can have a bot play them. The callback copies the parsed arguments into LevelCheckOptions,
 * runs the check, prints the table and then writes the JSON report and the chart if they were
 * asked for. The exit code is 1 when the report is not good or when a file could not be written.
 */
#include <CLI/CLI.hpp>

#include <iostream>
#include <thread>
#include <unistd.h>

#include "app/Commands.h"
#include "app/commands/CliChecks.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/file/AtomicFile.h"
#include "platform/sdl/SdlPngFile.h"
#include "world/LevelChart.h"
#include "world/LevelCheck.h"

namespace rs::app {

namespace {
struct LevelsArgs {
    int from = 1;
    // 0 stands for the last level there is, as the help of --to says.
    int to = 0;
    int seeds = 10;
    int firstSeed = 1;
    // 0 means one worker per core; the callback puts in the real number.
    int jobs = 0;
    int maxShots = 200;
    std::string maps;
    std::string json;
    std::string chart;
};
}  // namespace

void AddLevelsCommand(CLI::App& app, GlobalOptions& options) {
    auto args = std::make_shared<LevelsArgs>();
    auto* cmd = app.add_subcommand("levels", "Work with the shipped levels");
    // `levels` does nothing alone: without a sub-command parsing fails and the help's list is what
    // the user needs.
    cmd->require_subcommand(1);
    const GlobalUse use{nullptr, "Folder of the game's assets: its maps (unless --maps) and tables are checked"};
    ShowGlobalOptions(cmd, use);
    auto* check = cmd->add_subcommand("check", "Check every map against its level record and play each with the bot");
    check->add_option("--from", args->from, "First level")->check(AtLeast(1))->capture_default_str();
    check->add_option("--to", args->to, "Last level (default: the last one)");
    check->add_option("--seeds", args->seeds, "Bot runs per level, seeds from --first-seed on (0: check the maps only, play none)")
        ->check(CLI::Range(0, 10000))
        ->capture_default_str();
    check->add_option("--first-seed", args->firstSeed, "First seed (another one plays another sample)")
        ->check(AtLeast(1))
        ->capture_default_str();
    check->add_option("--jobs", args->jobs, "Worker processes (default: the number of cores)")->check(CLI::Range(0, 256));
    check->add_option("--max-shots", args->maxShots, "Shots after which a run counts as lost")
        ->check(AtLeast(1))
        ->capture_default_str();
    check->add_option("--maps", args->maps, "Folder of map files to check instead of the shipped ones")->type_name("DIR");
    ShowGlobalOptions(check, use);
    check->add_option("--json", args->json, "Write the report as JSON to this file")->type_name("FILE");
    check->add_option("--chart", args->chart, "Draw win rate and shots per level into this PNG file")->type_name("FILE");
    check->callback([&options, args] {
        ApplyGlobalOptions(options);
        LevelCheckOptions o;
        o.from = args->from;
        o.to = args->to;
        o.seeds = args->seeds;
        o.firstSeed = args->firstSeed;
        o.maxShots = args->maxShots;
        // hardware_concurrency may return 0 when the number of cores is unknown, hence at least 1.
        // With --jobs 0 on 8 cores this gives 8; --jobs 3 stays 3.
        o.jobs = args->jobs > 0 ? args->jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        o.maps = args->maps;
        // Progress is asked for only when stderr is a terminal, so a redirected error stream is
        // not filled with it.
        o.progress = ::isatty(2) != 0;
        // An empty name means the shipped maps, so only a folder that was given is tested, before
        // any level is checked.
        if (!o.maps.empty() && !std::filesystem::is_directory(o.maps)) {
            std::cerr << "reefspin levels check: --maps " << args->maps << " is not a folder\n";
            throw CLI::RuntimeError(1);
        }
        // The game's own lines would drown the table; its errors are part of the report.
        Log::SetConsoleEnabled(options.verbose);
        // With --seeds 0 there are no bot runs to make, and only the maps are looked at.
        const LevelCheckReport report = o.seeds > 0 ? LevelCheck::Run(o) : LevelCheck::CheckMaps(o);
        LevelCheck::PrintTable(report, std::cout);
        std::cout.flush();
        // A failed write is remembered instead of thrown, so the chart is still tried when the
        // JSON file could not be written.
        bool written = true;
        if (!args->json.empty()) {
            if (const FileResult w = WriteFileAtomically(args->json, LevelCheck::ToJson(report)); !w) {
                std::cerr << "reefspin levels check: " << w.error << "\n";
                written = false;
            }
        }
        if (!args->chart.empty()) {
            const ChartPicture pic = LevelChart::Draw(report);
            std::string error;
            if (!sdl::SavePng(args->chart, pic.width, pic.height, pic.pixels, error)) {
                std::cerr << "reefspin levels check: can't write " << args->chart << ": " << error << "\n";
                written = false;
            }
        }
        if (!report.Ok() || !written) throw CLI::RuntimeError(1);
    });
}

}  // namespace rs::app
