#include "platform/settings/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/file/AtomicFile.h"

namespace rs::store_files {
namespace fs = std::filesystem;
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

std::optional<FileId> IdOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileId> IdOf(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

fs::path AsideName(const fs::path& file, std::string_view tag) {
    std::string base = file.string() + "." + std::string(tag) + "-" + TimeStamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool FsyncPath(const fs::path& path, bool directory) {
    int fd = ::open(path.empty() ? "." : path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool CopyDurably(const fs::path& from, const fs::path& to, std::string& error) {
    std::vector<std::uint8_t> bytes;
    FileResult r = ReadWholeFile(from, bytes);
    if (r) r = WriteFileAtomically(to, bytes, {.permissions = 0600});
    if (!r) error = r.error;
    return r.ok;
}

bool MoveAside(const fs::path& file, const fs::path& aside, std::string& error) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = "could not move " + file.string() + " to " + aside.string() + ": " + ec.message();
        return false;
    }
    fs::path journal = file.string() + "-journal";
    if (fs::exists(journal, ec)) fs::rename(journal, aside.string() + "-journal", ec);
    FsyncPath(file.parent_path(), true);
    return true;
}

}  // namespace rs::store_files
