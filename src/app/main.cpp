#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    rs::Paths::SetExecutablePath(argv[0]);
    rs::app::GlobalOptions options;

    CLI::App app{"Reefspin - shoot coloured balls at a turning reef, burst groups of three, reach the centre."};
    app.set_version_flag("--version", "reefspin " REEFSPIN_VERSION);
    app.option_defaults()->always_capture_default();
    app.add_option("--data-dir", options.dataDir, "Folder that keeps the saved progress")->envname("REEFSPIN_DATA_DIR");
    app.add_option("--assets", options.assetDir, "Folder of the game's assets");
    app.add_flag("-v,--verbose", options.verbose, "Print every log line");
    app.require_subcommand(0, 1);
    app.fallthrough();

    rs::app::AddPlayCommand(app, options);
    rs::app::AddEditorCommand(app, options);
    rs::app::AddImportCommand(app, options);
    rs::app::AddDataCommand(app, options);
    rs::app::AddSimCommand(app, options);
    rs::app::AddProgressCommand(app, options);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (app.get_subcommands().empty()) return rs::app::RunDefaultPlay(options);
    return 0;
}
