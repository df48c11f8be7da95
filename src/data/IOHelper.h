#pragma once
// File helpers for the data tools, and the raw-bytes resource lookup of the data files.
#include <cstdint>
#include <filesystem>
#include <ios>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"

namespace rs {

class IOHelper {
public:
    // None (the failure logged as an error) when the file cannot be opened.
    static std::unique_ptr<BinaryWriter> CreateFileStreamWriter(const std::filesystem::path& filePathName,
                                                                std::ios::openmode fm);
    static std::unique_ptr<BinaryReader> CreateFileStreamReader(const std::filesystem::path& filePathName);

    // The file behind a resource name: "Xml\Level" -> <asset folder>/Xml/Level.bytes. Either
    // separator splits the name; none for an empty name or one that would leave the asset folder.
    static std::optional<std::filesystem::path> ResourceFile(std::string_view name, std::string_view extension);
    // Raw bytes of a resource ("Xml\Level" reads Level.bytes); none when it is missing (not logged).
    static std::optional<std::vector<std::uint8_t>> LoadResourceBytes(std::string_view name);

    static std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file);
};

}  // namespace rs
