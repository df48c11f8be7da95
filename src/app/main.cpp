#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "app/Commands.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    rs::Paths::SetExecutablePath(argv[0]);
    rs::app::GlobalOptions options;

    // Named, not taken from argv[0]: the help and the manual page say "reefspin" wherever it runs from.
    CLI::App app{"Reefspin - shoot coloured balls at a turning reef, burst groups of three, reach the centre.",
                 "reefspin"};
    app.set_version_flag("--version", "reefspin " REEFSPIN_VERSION);
    app.add_option("--data-dir", options.dataDir,
                   "Folder that keeps the saved progress (default: $XDG_DATA_HOME/reefspin, else ~/.local/share/reefspin)")
        ->envname("REEFSPIN_DATA_DIR")
        ->type_name("DIR");
    app.add_option("--assets", options.assetDir,
                   "Folder of the game's assets (default: $REEFSPIN_ASSETS, else the assets installed with the program)")
        ->type_name("DIR");
    app.add_flag("-v,--verbose", options.verbose, "Print every log line");
    app.require_subcommand(0, 1);
    app.fallthrough();

    rs::app::AddPlayCommand(app, options);
    rs::app::AddEditorCommand(app, options);
    rs::app::AddImportCommand(app, options);
    rs::app::AddDataCommand(app, options);
    rs::app::AddSimCommand(app, options);
    rs::app::AddProgressCommand(app, options);
    rs::app::AddLevelsCommand(app, options);
    rs::app::AddHelpCommand(app);
    // Set after the commands: a sub-command takes its parent's footer when it is made.
    app.footer("Without a command, reefspin plays (as `reefspin play`).\n"
               "Run `reefspin COMMAND --help` for a command's options, `reefspin help script` for the commands\n"
               "of --script files, `reefspin help commands` for every command's help.");

    // No command ends in an abort: whatever escapes is said in one line with its command.
    const auto failed = [&app](const char* what) {
        std::string command;
        for (const CLI::App* sub : app.get_subcommands()) command += " " + sub->get_name();
        std::cerr << "reefspin" << command << ": " << what << "\n";
        return 70;  // internal software error (sysexits)
    };
    try {
        try {
            app.parse(argc, argv);
        } catch (const CLI::RequiredError& e) {
            // "A subcommand is required": say which ones there are, for the command that lacks one.
            const CLI::App* at = &app;
            std::string path = app.get_name();
            while (!at->get_subcommands().empty()) {
                at = at->get_subcommands().front();
                path += " " + at->get_name();
            }
            if (std::string(e.what()).rfind("A subcommand", 0) != 0 || at->get_subcommands({}).empty()) return app.exit(e);
            std::string names;
            for (const CLI::App* sub : at->get_subcommands({})) names += (names.empty() ? "" : ", ") + sub->get_name();
            std::cerr << path << ": needs a command: " << names << "\nRun `" << path << " --help` for more.\n";
            return e.get_exit_code();
        } catch (const CLI::ParseError& e) {
            return app.exit(e);
        }
        if (app.get_subcommands().empty()) return rs::app::RunDefaultPlay(options);
    } catch (const std::exception& e) {
        return failed(e.what());
    } catch (...) {
        return failed("failed with an unknown error");
    }
    return 0;
}
