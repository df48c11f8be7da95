/*
 * Opens files for the data tools: writers stream straight to disk, while readers work on a copy of
 * the whole file held in memory. Failure comes back as an empty result, which callers must test
 * before use.
 */
#include "data/IOHelper.h"

#include <fstream>

#include "platform/Log.h"
#include "platform/file/AtomicFile.h"

namespace rs {

std::unique_ptr<BinaryWriter> IOHelper::CreateFileStreamWriter(const std::filesystem::path& filePathName,
                                                               std::ios::openmode fm) {
    // Binary mode keeps newline bytes from being translated on Windows. Unless fm adds app or in,
    // opening empties an existing file.
    auto out = std::make_unique<std::ofstream>(filePathName, fm | std::ios::binary | std::ios::out);
    if (!*out) {
        Log::Error("IOHelper.CreateFileStreamWriter: cannot open " + filePathName.string() + " for writing");
        return nullptr;
    }
    return std::make_unique<BinaryWriter>(std::move(out));
}

std::unique_ptr<BinaryReader> IOHelper::CreateFileStreamReader(const std::filesystem::path& filePathName) {
    auto bytes = ReadWholeFile(filePathName);
    if (!bytes) {
        Log::Error("IOHelper.CreateFileStreamReader: cannot read " + filePathName.string());
        return nullptr;
    }
    return std::make_unique<BinaryReader>(MemoryStream(std::move(*bytes)));
}

std::optional<std::vector<std::uint8_t>> IOHelper::ReadWholeFile(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    // The rs:: prefix is needed: inside the class the plain name finds this one-argument member
    // instead.
    if (!rs::ReadWholeFile(file, bytes)) return std::nullopt;
    return bytes;
}

}  // namespace rs
