/*
 * Puts the parsed global options into effect for the whole process, and writes the help footer
 * that says which of them a command honours. The footer is text only: it changes no setting, so a
 * command's GlobalUse must be kept in step with the folders it really uses.
 */
#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace rs::app {

void ApplyGlobalOptions(const GlobalOptions& options) {
    if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
    if (!options.assetDir.empty()) Paths::SetAssetDir(options.assetDir);
    // Set on every call, so a run without --verbose goes to Warning whatever the level was before.
    Log::SetConsoleLevel(options.verbose ? LogLevel::Debug : LogLevel::Warning);
}

void ShowGlobalOptions(CLI::App* cmd, const GlobalUse& use) {
    std::string text = "Global options (before or after the command):\n";
    if (use.dataDir)
        text += std::string("  --data-dir DIR    ") + use.dataDir + "\n                    " +
                (use.dataDirDefault ? use.dataDirDefault
                                    : "(default: $REEFSPIN_DATA_DIR, else $XDG_DATA_HOME/reefspin, else "
                                      "~/.local/share/reefspin)") +
                "\n";
    if (use.assets)
        text += std::string("  --assets DIR      ") + use.assets +
                "\n                    (default: $REEFSPIN_ASSETS, else the assets installed with the program)\n";
    text += "  -v,--verbose      Print every log line\n";
    // The case of neither folder comes first; tested later, it would be reported as --data-dir
    // alone.
    if (!use.dataDir && !use.assets) text += "This command uses neither --data-dir nor --assets.\n";
    else if (!use.dataDir) text += "This command does not use --data-dir.\n";
    else if (!use.assets) text += "This command does not use --assets.\n";
    cmd->footer(text);
}

}  // namespace rs::app
