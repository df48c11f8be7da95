#pragma once
// The authoring side of the static data: readable JSON tables in, enciphered .bytes files out,
// and the inspection tools. Every operation reports its failure as a message naming the file
// and, where known, the record and field; nothing is thrown to the caller.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class DataTableKind { Guide, Item, Level, Lock, Strings, TaskStep };

struct DataToolResult {
    bool ok = true;
    std::string message;  // the failure when !ok
    static DataToolResult Fail(std::string message) { return {false, std::move(message)}; }
};

class DataTableTool {
public:
    // In load order.
    static constexpr std::array<DataTableKind, 6> kKinds{DataTableKind::Guide,   DataTableKind::Item,
                                                         DataTableKind::Level,   DataTableKind::Lock,
                                                         DataTableKind::Strings, DataTableKind::TaskStep};

    // "Level" for the level table: the data file is Level.bytes, its source Level.json.
    static std::string_view BaseName(DataTableKind kind);
    // "Level", "level", "LevelData" or "Level.bytes"; none for another name.
    static std::optional<DataTableKind> KindFromName(std::string_view name);

    // A JSON array of records (one object per record, keys the field names) -> plain record stream.
    static DataToolResult EncodeJson(DataTableKind kind, std::string_view jsonText, std::string_view sourceName,
                                     std::vector<std::uint8_t>& plain);
    // Plain record stream -> a JSON array, arrays at full capacity. Strict: a record cut short,
    // a duplicate id or an over-long array is an error.
    static DataToolResult DumpPlain(DataTableKind kind, std::span<const std::uint8_t> plain,
                                    std::string_view sourceName, std::string& json);

    // Reads <srcDir>/<Base>.json for all six tables, checks the references between them, and
    // writes <outDir>/<Base>.bytes enciphered with the current key. Writes nothing on failure.
    static DataToolResult Build(const std::filesystem::path& srcDir, const std::filesystem::path& outDir);
    static DataToolResult Encrypt(const std::filesystem::path& in, const std::filesystem::path& out, bool deleteSource);
    // Strict: a file that does not decipher with valid padding is an error and writes nothing.
    static DataToolResult Decrypt(const std::filesystem::path& in, const std::filesystem::path& out);
    // The table kind comes from the file name unless given.
    static DataToolResult Dump(const std::filesystem::path& file, std::optional<DataTableKind> kind, std::string& json);
};

}  // namespace rs
