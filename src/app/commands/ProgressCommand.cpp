/*
 * Registers `progress` with show, export, import and reset, which all work on the saved progress
 * in the data folder. Each callback applies the global options first, since they choose that
 * folder, and then calls a function that opens the store through OpenStore, does its work and
 * clears the Settings state on the way out. Import and Reset change the store and so also close
 * it, which is when a failed write shows. The functions return 0 or 1, and a 1 is thrown as the
 * exit code.
 */
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/Commands.h"
#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "progress/ProgressFile.h"
#include "tasks/TaskProgress.h"

namespace rs::app {
namespace {

// Shared by the sub-commands: file is the target of export and the source of import, yes belongs
// to reset.
struct ProgressOptions {
    std::string file;
    bool yes = false;
};

// Every sub-command works on the store in the data folder; a store that cannot be opened is
// never touched. Progress that could not be recovered is said, and the command then exits 1.
bool OpenStore(const char* what, bool& lost) {
    // The level table is read before the store is opened, so a wrong assets folder ends the
    // command with the progress untouched.
    int levels = 0;
    std::string error;
    if (!ProgressFile::ReadLevelTable(levels, error)) {
        std::cerr << "reefspin progress " << what << ": " << error << "\n";
        return false;
    }
    if (!Settings::Open()) {
        std::cerr << "reefspin progress " << what << ": the progress store " << Settings::DefaultPath().string()
                  << " cannot be opened" << (Settings::Problem().empty() ? "" : ": " + Settings::Problem()) << "\n";
        return false;
    }
    // The store can open and still report a problem. The command then goes on with what there is,
    // and lost makes it end with 1 even when its own work succeeded.
    lost = !Settings::Problem().empty();
    if (lost) std::cerr << "reefspin progress " << what << ": " << Settings::Problem() << "\n";
    return true;
}

int Show() {
    bool lost = false;
    if (!OpenStore("show", lost)) return 1;
    std::cout << ProgressFile::ToJson(ProgressFile::FromSettings(ProgressFile::LevelCount()));
    Settings::ResetStatics();  // nothing changed; leave the file as it is
    return lost ? 1 : 0;
}

int Export(const std::string& file) {
    bool lost = false;
    if (!OpenStore("export", lost)) return 1;
    std::string error;
    bool ok = ProgressFile::Export(file, error);
    // The state is cleared before the result is looked at, so success and failure leave Settings
    // alike.
    Settings::ResetStatics();
    if (!ok) {
        std::cerr << "reefspin progress export: " << error << "\n";
        return 1;
    }
    std::cout << "Progress exported to " << file << "\n";
    return lost ? 1 : 0;
}

int Import(const std::string& file) {
    bool lost = false;
    if (!OpenStore("import", lost)) return 1;
    std::filesystem::path backup;
    std::string error;
    bool ok = ProgressFile::Import(file, backup, error);
    // The import counts only once the store is closed, because Close can still fail to write it.
    // The message takes SaveError here, before ResetStatics clears the state, and names the backup
    // so that the user can find the old progress.
    if (ok && !Settings::Close()) {
        ok = false;
        error = "the progress store could not be written (" + Settings::SaveError() +
                "); the previous progress is kept in " + backup.string();
    }
    Settings::ResetStatics();
    if (!ok) {
        std::cerr << "reefspin progress import: " << error << "\n";
        return 1;
    }
    std::cout << "Progress imported from " << file << "; the previous progress is kept in " << backup.string() << "\n";
    return lost ? 1 : 0;
}

int Reset(bool yes) {
    bool lost = false;
    if (!OpenStore("reset", lost)) return 1;
    // The store is open by now, so the question names the very file that would be emptied.
    if (!yes) {
        std::cout << "Delete all saved progress in " << Settings::FilePath().string() << "? [y/N] " << std::flush;
        std::string answer;
        std::getline(std::cin, answer);
        // Only these three answers delete. `YES`, a blank line or the end of the input, which
        // leaves answer empty, all count as no, and the command then returns 1.
        if (answer != "y" && answer != "Y" && answer != "yes") {
            std::cout << "Nothing was deleted.\n";
            Settings::ResetStatics();
            return 1;
        }
    }
    std::filesystem::path backup;
    std::string error;
    bool ok = ProgressFile::Reset(backup, error);
    // As in Import, a failed Close turns success into failure, so "Progress deleted" is never
    // printed for a store that was not written.
    if (ok && !Settings::Close()) {
        ok = false;
        error = "the progress store could not be written (" + Settings::SaveError() + ")";
    }
    Settings::ResetStatics();
    if (!ok) {
        std::cerr << "reefspin progress reset: " << error << "\n";
        return 1;
    }
    std::cout << "Progress deleted; a copy is kept in " << backup.string() << "\n";
    return lost ? 1 : 0;
}

}  // namespace

void AddProgressCommand(CLI::App& app, GlobalOptions& options) {
    auto* cmd = app.add_subcommand("progress", "Show, export, import or reset the saved progress");
    cmd->require_subcommand(1);
    auto opts = std::make_shared<ProgressOptions>();
    // The tasks keep their own part of the progress.
    AddTaskProgressSections();
    const GlobalUse use{"Folder of the saved progress", "Folder of the game's assets (its level table says how many levels there are)"};
    ShowGlobalOptions(cmd, use);

    auto* show = cmd->add_subcommand("show", "Print the saved progress as JSON");
    ShowGlobalOptions(show, use);
    show->callback([&options] {
        ApplyGlobalOptions(options);
        // Any result but 0 enters the branch, so a normal end throws nothing.
        if (int rc = Show()) throw CLI::RuntimeError(rc);
    });

    auto* exp = cmd->add_subcommand("export", "Write the saved progress to a JSON file");
    exp->add_option("FILE", opts->file, "File to write")->required();
    ShowGlobalOptions(exp, use);
    exp->callback([&options, opts] {
        ApplyGlobalOptions(options);
        if (int rc = Export(opts->file)) throw CLI::RuntimeError(rc);
    });

    auto* imp = cmd->add_subcommand("import", "Replace the saved progress with a JSON file's (the old one is backed up)");
    imp->add_option("FILE", opts->file, "File to read")->required()->check(CLI::ExistingFile);
    ShowGlobalOptions(imp, use);
    imp->callback([&options, opts] {
        ApplyGlobalOptions(options);
        if (int rc = Import(opts->file)) throw CLI::RuntimeError(rc);
    });

    auto* reset = cmd->add_subcommand("reset", "Delete the saved progress (asks first)");
    reset->add_flag("-y,--yes", opts->yes, "Do not ask");
    ShowGlobalOptions(reset, use);
    reset->callback([&options, opts] {
        ApplyGlobalOptions(options);
        if (int rc = Reset(opts->yes)) throw CLI::RuntimeError(rc);
    });
}

}  // namespace rs::app
