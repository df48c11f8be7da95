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

// What a command does with the global folders (none: it does not use that one); its help ends
// with the global options it honours.
struct GlobalUse {
    const char* dataDir = nullptr;
    const char* assets = nullptr;
    const char* dataDirDefault = nullptr;  // none: the player's data folder
};
void ShowGlobalOptions(CLI::App* cmd, const GlobalUse& use);

// `reefspin help [TOPIC]`: the script commands, or every command's help in one text.
void AddHelpCommand(CLI::App& app);

}  // namespace rs::app
