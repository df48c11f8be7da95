#pragma once
// File moves of the settings store: names for files set aside, copies and renames, all through
// the store's file system (StoreFs.h). Internal to platform/settings.
#include <filesystem>
#include <string>
#include <string_view>

namespace rs::store_files {

// A free name "<file>.<tag>-<UTC time>[-n]" beside `file`.
std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view tag);
// Copies `from` to `to` atomically (platform/file/AtomicFile.h), owner-only: `to` is at every
// moment either its old self or the whole copy.
bool CopyDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
// Renames `file` (and its SQLite journal, if any) to `aside`.
bool MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside, std::string& error);

}  // namespace rs::store_files
