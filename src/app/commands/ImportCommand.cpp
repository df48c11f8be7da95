#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Commands.h"

namespace rs::app {

void AddImportCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("import", "Convert an external JSON level list into map files");
    cmd->allow_extras();
    cmd->callback([&options] {
        ApplyGlobalOptions(options);
        std::cerr << "reefspin import: not available in this version yet\n";
        throw CLI::RuntimeError(kNotYetAvailable);
    });
}

}  // namespace rs::app
