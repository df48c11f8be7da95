#pragma once
// Sub-commands of the reefspin program. Each lives in its own file under app/commands and adds
// itself to the command line; its work is done by the game library.
#include <string>

namespace CLI {
class App;
}

namespace rs::app {

struct GlobalOptions {
    std::string dataDir;
    std::string assetDir;
    bool verbose = false;
};

// Exit status for commands that a later version fills in.
inline constexpr int kNotYetAvailable = 2;

void AddPlayCommand(CLI::App& app, GlobalOptions& options);
void AddEditorCommand(CLI::App& app, GlobalOptions& options);
void AddImportCommand(CLI::App& app, GlobalOptions& options);
void AddDataCommand(CLI::App& app, GlobalOptions& options);
void AddSimCommand(CLI::App& app, GlobalOptions& options);
void AddProgressCommand(CLI::App& app, GlobalOptions& options);
void AddLevelsCommand(CLI::App& app, GlobalOptions& options);

// Runs `play` with its defaults when no sub-command is given.
int RunDefaultPlay(GlobalOptions& options);

// Applies --data-dir / --assets before a command runs.
void ApplyGlobalOptions(const GlobalOptions& options);

}  // namespace rs::app
