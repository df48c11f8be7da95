/*
 * Adds the `data` command with its build, encrypt, decrypt and dump sub-commands. Their callbacks
 * share one DataOptions and follow the same order: global options, cipher values, then the work in
 * DataTableTool. A failure at any step goes through Fail, whose exception ends the callback, so
 * later steps do not run.
 */
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/Commands.h"
#include "data/DataTableTool.h"
#include "platform/Log.h"
#include "platform/crypto/FileDes.h"

namespace rs::app {
namespace {

struct DataOptions {
    // Empty means not given, for the key and the IV alike; CipherValue then looks at the
    // environment.
    std::string key;
    std::string iv;
    std::string src, out, in, file, table;
    bool deleteSource = false;
};

// Throws instead of exiting, so the stack unwinds; the exception carries exit status 1. Callers
// rely on it not returning and go on without a check of their own.
[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "reefspin data: " << message << "\n";
    throw CLI::RuntimeError(1);
}

// The cipher value for this run: the option, else the environment variable, else none (the
// built-in value stays). A value that is given but malformed is an error, never a fallback.
// The values themselves are never printed.
std::optional<DesBlock> CipherValue(const std::string& option, const char* optionName, const char* envName) {
    std::string text = option;
    // Follows the source of the text, so that the error names the option or the variable the
    // player has to correct.
    std::string from = optionName;
    if (text.empty()) {
        const char* env = std::getenv(envName);
        // A variable that is set but empty counts as not set.
        if (env == nullptr || *env == '\0') return std::nullopt;
        text = env;
        from = std::string("$") + envName;
    }
    auto block = FileDes::ParseHexBlock(text);
    if (!block) Fail(from + " must be 16 hex digits (8 bytes)");
    return block;
}

// --key / --iv (or their environment variables) replace the built-in pair for this run.
void ApplyCipherOptions(const DataOptions& o) {
    // The two are independent: giving only --key leaves the IV as it is. The values are set in
    // FileDes itself, not passed along, so this has to run before the tool's work.
    if (auto key = CipherValue(o.key, "--key", "REEFSPIN_DATA_KEY")) FileDes::SetKey(*key);
    if (auto iv = CipherValue(o.iv, "--iv", "REEFSPIN_DATA_IV")) FileDes::SetIV(*iv);
}

void Check(const DataToolResult& r) {
    if (!r.ok) Fail(r.message);
}

void AddCipherOptions(CLI::App* cmd, DataOptions& o) {
    cmd->add_option("--key", o.key, "DES key as 16 hex digits (default: $REEFSPIN_DATA_KEY, else the game's)");
    cmd->add_option("--iv", o.iv, "DES initialisation vector as 16 hex digits (default: $REEFSPIN_DATA_IV, else the game's)");
}

}  // namespace

void AddDataCommand(CLI::App& app, GlobalOptions& options) {
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned. The callbacks' copies of the pointer keep them alive until then. `options` is
    // captured by reference, so the caller must keep it alive through the parse.
    auto o = std::make_shared<DataOptions>();
    auto* cmd = app.add_subcommand("data", "Build, encipher and inspect the static data files");
    // Exactly one sub-command must be given, so the fields they share, such as `in` and `out`, are
    // filled by one of them only.
    cmd->require_subcommand(1);
    ShowGlobalOptions(cmd, {});

    auto* build = cmd->add_subcommand("build", "Build the six enciphered tables from their JSON sources");
    build->add_option("SRC_DIR", o->src, "Folder with Guide.json, Item.json, Level.json, Lock.json, Strings.json, TaskStep.json")
        ->required();
    build->add_option("OUT_DIR", o->out, "Folder that receives the .bytes files")->required();
    AddCipherOptions(build, *o);
    ShowGlobalOptions(build, {});
    build->callback([&options, o] {
        ApplyGlobalOptions(options);
        ApplyCipherOptions(*o);
        Check(DataTableTool::Build(o->src, o->out));
    });

    auto* encrypt = cmd->add_subcommand("encrypt", "Encipher a file");
    encrypt->add_option("IN", o->in, "Plain file")->required();
    encrypt->add_option("OUT", o->out, "Enciphered file (replaced)")->required();
    encrypt->add_flag("--delete-source", o->deleteSource, "Delete IN once it is enciphered");
    AddCipherOptions(encrypt, *o);
    ShowGlobalOptions(encrypt, {});
    encrypt->callback([&options, o] {
        ApplyGlobalOptions(options);
        ApplyCipherOptions(*o);
        Check(DataTableTool::Encrypt(o->in, o->out, o->deleteSource));
    });

    auto* decrypt = cmd->add_subcommand("decrypt", "Decipher a file");
    decrypt->add_option("IN", o->in, "Enciphered file")->required();
    decrypt->add_option("OUT", o->out, "Plain file (replaced)")->required();
    AddCipherOptions(decrypt, *o);
    ShowGlobalOptions(decrypt, {});
    decrypt->callback([&options, o] {
        ApplyGlobalOptions(options);
        ApplyCipherOptions(*o);
        Check(DataTableTool::Decrypt(o->in, o->out));
    });

    auto* dump = cmd->add_subcommand("dump", "Print the records of a data file as JSON");
    dump->add_option("FILE", o->file, "A .bytes data file")->required();
    dump->add_option("--table", o->table, "Guide, Item, Level, Lock, Strings or TaskStep (default: from the file name)");
    AddCipherOptions(dump, *o);
    ShowGlobalOptions(dump, {});
    dump->callback([&options, o] {
        ApplyGlobalOptions(options);
        ApplyCipherOptions(*o);
        // Stays empty without --table, which leaves the choice to the file name. An unknown table
        // name ends the command here, before the file is read.
        std::optional<DataTableKind> kind;
        if (!o->table.empty()) {
            kind = DataTableTool::KindFromName(o->table);
            if (!kind) Fail("--table " + o->table + ": not a table (Guide, Item, Level, Lock, Strings or TaskStep)");
        }
        std::string json;
        // Checked before anything is printed, so a failed dump writes no partial JSON to standard
        // output.
        Check(DataTableTool::Dump(o->file, kind, json));
        std::cout << json;
    });
}

}  // namespace rs::app
