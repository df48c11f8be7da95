/*
 * Registers `import`, which turns a JSON level list into numbered map files, and its sub-command
 * `import number`, which writes a numbered copy of a list. Both fill one shared ImportArgs and
 * test the input file with ReadableFile before any work. The conversion checks its arguments,
 * reads the whole list into a TestLevel, sets its range and output, and runs ReadMap with the log
 * held back. Wrong arguments found in the callback exit with 2, failures in reading or converting
 * with 1.
 */
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>

#include "app/Commands.h"
#include "authoring/TestLevel.h"
#include "platform/Log.h"
#include "platform/file/AtomicFile.h"

namespace rs::app {

namespace {
struct ImportArgs {
    std::string list;
    std::string out;
    int from = 0;
    int to = 1000;
    float distance = 0.38f;
    // Added to a level's position to get its file number: with 1, position 0 becomes 1.txt and
    // position 9 becomes 10.txt.
    int numberFrom = 1;
    std::string numberIn;
    std::string numberOut;
};
// A level list must be a readable file; a folder or a device would only fail deep in the reader.
bool ReadableFile(const std::string& path) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be looked up is reported like a
    // missing one.
    const auto st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) {
        std::cerr << "reefspin import: can't read " << path << ": no such file\n";
        return false;
    }
    if (!std::filesystem::is_regular_file(st)) {
        std::cerr << "reefspin import: can't read " << path << ": it is "
                  << (std::filesystem::is_directory(st) ? "a folder" : "not a plain file") << ", not a level list\n";
        return false;
    }
    return true;
}
}  // namespace

void AddImportCommand(CLI::App& app, GlobalOptions& options) {
    auto args = std::make_shared<ImportArgs>();
    auto* cmd = app.add_subcommand("import", "Convert an external JSON level list into map files");
    // LIST and --out are not marked required, because `import number IN OUT` goes without them;
    // the callback asks for both itself.
    cmd->add_option("LIST", args->list, "Level list (JSON with a \"levels\" array)");
    cmd->add_option("--out", args->out, "Folder for the map files <n>.txt (needed with LIST)")->type_name("DIR");
    cmd->add_option("--from", args->from, "First level position to convert (from 0)")->capture_default_str();
    cmd->add_option("--to", args->to, "Last level position to convert")->capture_default_str();
    cmd->add_option("--distance", args->distance, "Grid cell spacing")->capture_default_str();
    cmd->add_option("--number-from", args->numberFrom, "Number of the first level's file (default: position + 1)");

    ShowGlobalOptions(cmd, {});
    auto* number = cmd->add_subcommand("number", "Number the levels of a level list");
    number->add_option("IN", args->numberIn, "Level list to number")->required();
    number->add_option("OUT", args->numberOut, "Numbered output")->required();
    ShowGlobalOptions(number, {});
    number->callback([&options, args] {
        ApplyGlobalOptions(options);
        if (!ReadableFile(args->numberIn)) throw CLI::RuntimeError(1);
        if (!TestLevelData::LoadFile(args->numberIn, args->numberOut)) throw CLI::RuntimeError(1);
    });

    cmd->callback([&options, args, number] {
        // `import number` also counts as a use of `import`, so this callback runs for it too and
        // has to leave the work to the sub-command's own.
        if (number->parsed()) return;
        ApplyGlobalOptions(options);
        if (args->list.empty() || args->out.empty()) {
            std::cerr << "reefspin import: needs LIST.json and --out DIR\n";
            throw CLI::RuntimeError(2);
        }
        if (!ReadableFile(args->list)) throw CLI::RuntimeError(1);
        // File numbers are position + --number-from; they must stay within a 32-bit number.
        if (args->numberFrom < 0 || args->to < 0 ||
            std::int64_t(args->numberFrom) + args->to > std::numeric_limits<std::int32_t>::max()) {
            // The sum is made in 64 bits so that the test cannot overflow. With --number-from
            // 2147483647, --to 0 still passes and --to 1 ends here, however short the list is.
            std::cerr << "reefspin import: --number-from " << args->numberFrom << " with --to " << args->to
                      << " numbers files beyond " << std::numeric_limits<std::int32_t>::max() << "\n";
            throw CLI::RuntimeError(2);
        }
        TestLevel importer;
        if (const FileResult read = ReadWholeFile(args->list, importer.textLevel); !read) {
            std::cerr << "reefspin import: " << read.error << "\n";
            throw CLI::RuntimeError(1);
        }
        importer.sourceName = args->list;
        importer.indexStart = args->from;
        importer.indexEnd = args->to;
        importer.distance = args->distance;
        importer.outputFolder = args->out;
        importer.numberFrom = args->numberFrom;
        // The importer's findings are printed as the command's own lines; its step-by-step log
        // (every map text) only with --verbose.
        std::optional<LogCapture> quiet;
        // With --verbose the optional stays empty: the log goes out as it comes and the loop below
        // is skipped.
        if (!options.verbose) quiet.emplace(LogCapture::Mode::Hold);
        const TestLevel::Result result = importer.ReadMap();
        if (quiet) {
            for (const LogEntry& e : quiet->Entries()) {
                if (e.level <= LogLevel::Info) continue;
                std::string_view text = e.text;
                // A search from position 0 backwards matches only at the very start, so the same
                // tag further along in a message is kept.
                if (text.rfind("TestLevel:", 0) == 0) text.remove_prefix(10);
                std::cerr << "reefspin import: " << (e.level == LogLevel::Warning ? "warning: " : "") << text << "\n";
            }
            // The entries are read out of the capture, so it is let go only after the loop.
            quiet.reset();
        }
        std::cerr << "reefspin import: " << args->list << ": " << result.written << " written, " << result.failed
                  << " failed\n";
        // One failed level is enough for a failing exit only if the result says so; the counts are
        // printed first in either case.
        if (!result.Ok()) throw CLI::RuntimeError(1);
    });
}

}  // namespace rs::app
