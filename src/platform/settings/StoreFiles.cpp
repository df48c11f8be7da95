/*
 * Sets files aside under free timestamped names and copies them whole, with every file operation
 * going through Files(), so the same code runs on disk or in memory.
 */
#include "platform/settings/StoreFiles.h"

#include <chrono>
#include <ctime>
#include <vector>

#include "platform/settings/StoreFs.h"

namespace rs::store_files {
namespace fs = std::filesystem;
using store_fs::Files;
namespace {

std::string TimeStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%SZ", &tm);
    return buf;
}

}  // namespace

fs::path AsideName(const fs::path& file, std::string_view tag) {
    std::string base = file.string() + "." + std::string(tag) + "-" + TimeStamp();
    fs::path candidate = base;
    // The name is free only at the time of this check; a second file set aside within the same
    // second gets "-1", the next "-2".
    for (int n = 1; Files().Exists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool CopyDurably(const fs::path& from, const fs::path& to, std::string& error) {
    std::vector<std::uint8_t> bytes;
    FileResult r = Files().Read(from, bytes);
    // A failed read skips the write, which leaves `to` as it was.
    if (r) r = Files().Write(to, bytes);
    if (!r) error = r.error;
    return r.ok;
}

bool MoveAside(const fs::path& file, const fs::path& aside, std::string& error) {
    std::string why;
    if (!Files().Rename(file, aside, why)) {
        error = "could not move " + file.string() + " to " + aside.string() + ": " + why;
        return false;
    }
    // SQLite finds a rollback journal by the database's name plus "-journal", so the journal has
    // to follow the file to its new name to stay usable.
    const fs::path journal = file.string() + "-journal";
    if (Files().Exists(journal)) Files().Rename(journal, aside.string() + "-journal", why);
    Files().SyncFolder(file.parent_path());
    return true;
}

}  // namespace rs::store_files
