#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/PlayRunner.h"
#include "board/MapFiles.h"

namespace rs::app {
namespace {
PlayOptions& Options() {
    static PlayOptions o;
    return o;
}
std::uint64_t gSeed = 0;
std::string gMaps;
}  // namespace

int RunDefaultPlay(GlobalOptions& options) {
    ApplyGlobalOptions(options);
    return RunPlay(Options());
}

void AddPlayCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("play", "Play the game in a window (the default)");
    PlayOptions& o = Options();
    cmd->add_option("--frames", o.frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    cmd->add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file");
    cmd->add_flag("--fixed-dt", o.fixedDt, "Run every frame at exactly 1/60 s");
    auto* seed = cmd->add_option("--seed", gSeed, "Seed the random source (for replays)");
    cmd->add_option("--script", o.script,
                    "Play input from a file: wait S, tap X Y, drag X1 Y1 X2 Y2 S, key NAME, keydown NAME, keyup NAME (held between), "
                    "shoot ANGLE, bot N, "
                    "screenshot F.png, expect SCENE[/STATE], quit (canvas 720x1280, origin bottom-left)")
        ->check(CLI::ExistingFile);
    cmd->add_flag("--status", o.status, "Print a JSON status line at every expect and at exit");
    cmd->add_option("--bot", o.bot, "Let a bot play in the window (greedy, or reckless to lose)");
    cmd->add_option("--bot-style", o.botStyle, "The bot a script's `bot N` uses (greedy or reckless)");
    cmd->add_option("--fps", o.fpsCap, "Frame cap when the display has no vsync")->check(CLI::Range(0, 1000));
    cmd->add_flag("!--no-vsync", o.vsync, "Do not wait for the display's refresh");
    cmd->add_option("--level", o.level, "Open this level, through the loading screen (default: the menu)")
        ->check(CLI::Range(1, 65535));
    cmd->add_option("--scene", o.scene, "Open this scene first, without the loading screen (Menu, Game or Title; default: the loading screen, then the menu)");
    cmd->add_option("--level-page", o.levelPage, "The level page of the menu: zones (the zone map) or routes (the route map); saved")
        ->check(CLI::IsMember({"zones", "routes"}));
    cmd->add_option("--maps", gMaps, "Play a level's map from this folder (<N>.bytes) when it is there")
        ->check(CLI::ExistingDirectory);
    cmd->add_flag("--colour-blind,--color-blind", o.colorBlind,
                  "Draw a symbol on every colour's balls (saved; the C key toggles it while playing)");
    cmd->callback([&options, seed] {
        if (seed->count() > 0) Options().seed = gSeed;
        if (!gMaps.empty()) {
            MapFiles::SetDesignerDir(gMaps);
            MapFiles::SetPlayFromDesignerDir(true);
        }
        if (int rc = RunDefaultPlay(options); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace rs::app
