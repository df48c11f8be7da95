/*
 * Registers `play` and starts the game with what was parsed. The options live in one static
 * PlayOptions that both the sub-command and RunDefaultPlay use, so a start that never goes through
 * `play` runs on the same object with its defaults. A few values wait in variables of their own,
 * because the callback has to test or turn them round first. It settles those, sets the map
 * folder, and then hands over to RunDefaultPlay, which runs the game to its end.
 */
#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/commands/CliChecks.h"
#include "app/PlayRunner.h"
#include "board/MapFiles.h"
#include "play/sim/Bots.h"

namespace rs::app {
namespace {
// Made on the first call and kept until the program ends, so the references CLI11 holds into it
// stay valid while parsing.
PlayOptions& Options() {
    static PlayOptions o;
    return o;
}
// These hold raw values until the callback knows whether they were given; PlayOptions itself is
// left alone when they were not.
std::uint64_t gSeed = 0;
std::string gMaps;
std::string gRemoteConfigUrl;
}  // namespace

// Needs nothing from the `play` callback: the global options are applied here, before the game
// starts, and the result of RunPlay is passed back for the caller to turn into an exit code.
int RunDefaultPlay(GlobalOptions& options) {
    ApplyGlobalOptions(options);
    return RunPlay(Options());
}

void AddPlayCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("play", "Play the game in a window (the default)");
    PlayOptions& o = Options();
    // Static because CLI11 writes to it after this function has returned, and the callback reads
    // it without capturing it.
    static bool noVsync = false;
    cmd->add_option("--frames", o.frames, "Quit after N frames (default: run until the window is closed)")
        ->check(AtLeast(0));
    cmd->add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file")->type_name("FILE");
    cmd->add_flag("--fixed-dt", o.fixedDt, "Run every frame at exactly 1/60 s");
    auto* seed = cmd->add_option("--seed", gSeed, "Seed the random source, for replays (default: a new seed each run)")
                     ->check(AtLeast(0));
    cmd->add_option("--script", o.script,
                    "Play input from a file, one command a line (wait, tap, press, release, key, click, shoot, bot, "
                    "expect, screenshot, quit, ...): see `reefspin help script`")
        ->check(CLI::ExistingFile);
    cmd->add_flag("--status", o.status, "Print a JSON status line at every expect and at exit");
    // One list of names for both bot options, taken from kBotNames so that a bot added there is
    // accepted here.
    const std::vector<std::string> bots(kBotNames.begin(), kBotNames.end());
    cmd->add_option("--bot", o.bot, "Let a bot play a level in the window: greedy plays to win, reckless to lose")
        ->check(CLI::IsMember(bots));
    cmd->add_option("--bot-style", o.botStyle, "The bot a script's `bot N` uses (default: greedy)")->check(CLI::IsMember(bots));
    cmd->add_option("--fps", o.fpsCap, "Frame cap when the display has no vsync")->check(CLI::Range(0, 1000))->capture_default_str();
    cmd->add_flag("--no-vsync", noVsync, "Do not wait for the display's refresh");
    cmd->add_option("--level", o.level, "Open this level, through the loading screen (default: the menu)")
        ->check(CLI::Range(1, 65535));
    cmd->add_option("--scene", o.scene,
                    "Open this scene first, without the loading screen: Menu, Game or Title (default: the loading screen, "
                    "then the menu)");
    cmd->add_option("--level-page", o.levelPage, "The level page of the menu: zones (the zone map) or routes (the route map); saved")
        ->check(CLI::IsMember({"zones", "routes"}));
    // The folder must exist already, unlike the one of the editor's --maps, which RunEditor makes
    // when it is missing.
    cmd->add_option("--maps", gMaps, "Play a level's map from this folder (<N>.bytes) when it is there")
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--time-server", o.timeServer,
                    "Read the trusted time from the Date header of this https:// address (default: "
                    "$REEFSPIN_TIME_SERVER; none: no network is used and the daily rewards follow the game's own clock)");
    cmd->add_flag("--colour-blind,--color-blind", o.colorBlind,
                  "Draw a symbol on every colour's balls (saved; the C key toggles it while playing)");
    cmd->add_option("--ads", o.ads, "Adverts on or off, for this and later runs (saved)")->check(CLI::IsMember({"on", "off"}));
    cmd->add_option("--ad-fill-first", o.adFillFirst, "What the first house-advert service holds: ready, empty or failing")
        ->check(CLI::IsMember({"ready", "empty", "failing"}));
    cmd->add_option("--ad-fill-second", o.adFillSecond, "What the second house-advert service holds: ready, empty or failing")
        ->check(CLI::IsMember({"ready", "empty", "failing"}));
    cmd->add_option("--ad-video-seconds", o.adVideoSeconds, "How long a rewarded video lasts (real seconds)")
        ->check(CLI::Range(0.0f, 600.0f));
    cmd->add_option("--remote-config", o.remoteConfig, "Read the advertising settings from this JSON file at start-up")
        ->check(CLI::ExistingFile);
    auto* url = cmd->add_option("--remote-config-url", gRemoteConfigUrl,
                                "Fetch the advertising settings from this https address at start-up (saved; an empty one clears it)");
    ShowGlobalOptions(cmd, {"Folder of the saved progress this game plays on and saves to", "Folder of the game's assets"});
    cmd->callback([&options, seed, url] {
        // Counting tells an address given as empty, which clears the saved one, from no option at
        // all, which leaves remoteConfigUrl as it was.
        if (url->count() > 0) Options().remoteConfigUrl = gRemoteConfigUrl;
        // `--seed 0` counts as given and is passed on; testing the value would confuse it with the
        // default.
        if (seed->count() > 0) Options().seed = gSeed;
        // The flag says no while the option says yes: without --no-vsync this sets vsync to true.
        Options().vsync = !noVsync;
        // The folder and the switch to play from it are separate settings and both are needed.
        // They are made before the game runs, since the call below returns only when it is over.
        if (!gMaps.empty()) {
            MapFiles::SetDesignerDir(gMaps);
            MapFiles::SetPlayFromDesignerDir(true);
        }
        if (int rc = RunDefaultPlay(options); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace rs::app
