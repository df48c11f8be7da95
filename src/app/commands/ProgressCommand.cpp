#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Commands.h"

namespace rs::app {

void AddProgressCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("progress", "Show, export, import or reset the saved progress");
    cmd->allow_extras();
    cmd->callback([&options] {
        ApplyGlobalOptions(options);
        std::cerr << "reefspin progress: not available in this version yet\n";
        throw CLI::RuntimeError(kNotYetAvailable);
    });
}

}  // namespace rs::app
