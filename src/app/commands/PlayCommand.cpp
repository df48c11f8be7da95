#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Commands.h"

namespace rs::app {

int RunDefaultPlay(GlobalOptions& options) {
    ApplyGlobalOptions(options);
    std::cerr << "reefspin play: not available in this version yet\n";
    return kNotYetAvailable;
}

void AddPlayCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("play", "Play the game in a window (the default)");
    cmd->callback([&options] {
        if (int rc = RunDefaultPlay(options); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace rs::app
