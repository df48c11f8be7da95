#pragma once
// File helpers for the data tools.
#include <cstdint>
#include <filesystem>
#include <ios>
#include <memory>
#include <optional>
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

    static std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file);
};

}  // namespace rs
