#include <CLI/CLI.hpp>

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
    std::string key;
    std::string iv;
    std::string src, out, in, file, table;
    bool deleteSource = false;
};

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "reefspin data: " << message << "\n";
    throw CLI::RuntimeError(1);
}

// --key / --iv replace the configured pair for this run; the values are never printed.
void ApplyCipherOptions(const DataOptions& o) {
    if (!o.key.empty()) {
        auto key = FileDes::ParseHexBlock(o.key);
        if (!key) Fail("--key must be 16 hex digits (8 bytes)");
        FileDes::SetKey(*key);
    }
    if (!o.iv.empty()) {
        auto iv = FileDes::ParseHexBlock(o.iv);
        if (!iv) Fail("--iv must be 16 hex digits (8 bytes)");
        FileDes::SetIV(*iv);
    }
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
    auto o = std::make_shared<DataOptions>();
    auto* cmd = app.add_subcommand("data", "Build, encipher and inspect the static data files");
    cmd->require_subcommand(1);

    auto* build = cmd->add_subcommand("build", "Build the six enciphered tables from their JSON sources");
    build->add_option("SRC_DIR", o->src, "Folder with Guide.json, Item.json, Level.json, Lock.json, Strings.json, TaskStep.json")
        ->required();
    build->add_option("OUT_DIR", o->out, "Folder that receives the .bytes files")->required();
    AddCipherOptions(build, *o);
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
    encrypt->callback([&options, o] {
        ApplyGlobalOptions(options);
        ApplyCipherOptions(*o);
        Check(DataTableTool::Encrypt(o->in, o->out, o->deleteSource));
    });

    auto* decrypt = cmd->add_subcommand("decrypt", "Decipher a file");
    decrypt->add_option("IN", o->in, "Enciphered file")->required();
    decrypt->add_option("OUT", o->out, "Plain file (replaced)")->required();
    AddCipherOptions(decrypt, *o);
    decrypt->callback([&options, o] {
        ApplyGlobalOptions(options);
        ApplyCipherOptions(*o);
        Check(DataTableTool::Decrypt(o->in, o->out));
    });

    auto* dump = cmd->add_subcommand("dump", "Print the records of a data file as JSON");
    dump->add_option("FILE", o->file, "A .bytes data file")->required();
    dump->add_option("--table", o->table, "Guide, Item, Level, Lock, Strings or TaskStep (default: from the file name)");
    AddCipherOptions(dump, *o);
    dump->callback([&options, o] {
        ApplyGlobalOptions(options);
        ApplyCipherOptions(*o);
        std::optional<DataTableKind> kind;
        if (!o->table.empty()) {
            kind = DataTableTool::KindFromName(o->table);
            if (!kind) Fail("--table " + o->table + ": not a table (Guide, Item, Level, Lock, Strings or TaskStep)");
        }
        std::string json;
        Check(DataTableTool::Dump(o->file, kind, json));
        std::cout << json;
    });
}

}  // namespace rs::app
