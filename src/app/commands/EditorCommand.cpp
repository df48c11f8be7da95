#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Commands.h"

namespace rs::app {

void AddEditorCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("editor", "The map editor, in a window");
    cmd->allow_extras();
    cmd->callback([&options] {
        ApplyGlobalOptions(options);
        std::cerr << "reefspin editor: not available in this version yet\n";
        throw CLI::RuntimeError(kNotYetAvailable);
    });
}

}  // namespace rs::app
