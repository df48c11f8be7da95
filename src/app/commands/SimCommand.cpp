#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Commands.h"

namespace rs::app {

void AddSimCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("sim", "Play levels headless and print the outcomes");
    cmd->allow_extras();
    cmd->callback([&options] {
        ApplyGlobalOptions(options);
        std::cerr << "reefspin sim: not available in this version yet\n";
        throw CLI::RuntimeError(kNotYetAvailable);
    });
}

}  // namespace rs::app
