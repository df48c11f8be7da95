#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Commands.h"

namespace rs::app {

void AddDataCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("data", "Build, encipher and inspect the static data files");
    cmd->allow_extras();
    cmd->callback([&options] {
        ApplyGlobalOptions(options);
        std::cerr << "reefspin data: not available in this version yet\n";
        throw CLI::RuntimeError(kNotYetAvailable);
    });
}

}  // namespace rs::app
