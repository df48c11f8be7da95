#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>

#include "app/Commands.h"
#include "authoring/TestLevel.h"

namespace rs::app {

namespace {
struct ImportArgs {
    std::string list;
    std::string out;
    int from = 0;
    int to = 1000;
    float distance = 0.38f;
    int numberFrom = 1;
    std::string numberIn;
    std::string numberOut;
};
}  // namespace

void AddImportCommand(CLI::App& app, GlobalOptions& options) {
    auto args = std::make_shared<ImportArgs>();
    auto* cmd = app.add_subcommand("import", "Convert an external JSON level list into map files");
    cmd->add_option("LIST", args->list, "Level list (JSON with a \"levels\" array)");
    cmd->add_option("--out", args->out, "Folder for the map files <n>.txt");
    cmd->add_option("--from", args->from, "First level position to convert (from 0)")->capture_default_str();
    cmd->add_option("--to", args->to, "Last level position to convert")->capture_default_str();
    cmd->add_option("--distance", args->distance, "Grid cell spacing")->capture_default_str();
    cmd->add_option("--number-from", args->numberFrom, "Number of the first level's file (default: position + 1)");

    auto* number = cmd->add_subcommand("number", "Number the levels of a level list");
    number->add_option("IN", args->numberIn, "Level list to number")->required();
    number->add_option("OUT", args->numberOut, "Numbered output")->required();
    number->callback([&options, args] {
        ApplyGlobalOptions(options);
        if (!TestLevelData::LoadFile(args->numberIn, args->numberOut)) throw CLI::RuntimeError(1);
    });

    cmd->callback([&options, args, number] {
        if (number->parsed()) return;
        ApplyGlobalOptions(options);
        if (args->list.empty() || args->out.empty()) {
            std::cerr << "reefspin import: needs LIST.json and --out DIR\n";
            throw CLI::RuntimeError(2);
        }
        std::ifstream in(args->list, std::ios::binary);
        if (!in) {
            std::cerr << "reefspin import: can't read " << args->list << "\n";
            throw CLI::RuntimeError(1);
        }
        TestLevel importer;
        importer.textLevel.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        importer.indexStart = args->from;
        importer.indexEnd = args->to;
        importer.distance = args->distance;
        importer.outputFolder = args->out;
        importer.numberFrom = args->numberFrom;
        const TestLevel::Result result = importer.ReadMap();
        std::cerr << "reefspin import: " << args->list << ": " << result.written << " written, " << result.failed
                  << " failed\n";
        if (!result.Ok()) throw CLI::RuntimeError(1);
    });
}

}  // namespace rs::app
