#pragma once
// File moves of the settings store: names for files set aside, copies and renames.
// Internal to platform/settings.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rs::store_files {

// Which file a name or a descriptor stands for: a file renamed over, or removed and made again,
// is another one.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};
// The file at `path` itself (a link is not followed); none when nothing is there.
std::optional<FileId> IdOf(const std::filesystem::path& path);
std::optional<FileId> IdOf(int fd);

// A free name "<file>.<tag>-<UTC time>[-n]" beside `file`.
std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view tag);
bool FsyncPath(const std::filesystem::path& path, bool directory);
// Copies `from` to `to` atomically (platform/file/AtomicFile.h), owner-only: `to` is at every
// moment either its old self or the whole copy.
bool CopyDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
// Renames `file` (and its SQLite journal, if any) to `aside`.
bool MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside, std::string& error);

}  // namespace rs::store_files
