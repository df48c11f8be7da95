/*
 * Carries out the store's file operations with POSIX calls and std::filesystem, and picks which
 * file system the store gets. Files() looks up the pointer set by Use() at each call and falls
 * back to one shared RealFiles, which keeps no state of its own. Locking goes in order: OpenLock
 * makes the handle, TryLock takes the lock on it, and CloseLock ends both.
 */
#include "platform/settings/StoreFs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rs::store_fs {
namespace fs = std::filesystem;
namespace {

FileId IdFromStat(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The disk, as the game always has it.
class RealFiles final : public FileSystem {
public:
    bool Exists(const fs::path& path) override {
        // A dangling link counts as existing; a status that cannot be read counts as missing.
        std::error_code ec;
        return fs::exists(fs::symlink_status(path, ec));
    }
    std::optional<FileId> IdOf(const fs::path& path) override {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
        return IdFromStat(st);
    }
    void MakeFolders(const fs::path& folder) override {
        std::error_code ec;
        if (!folder.empty()) fs::create_directories(folder, ec);
    }
    std::vector<std::string> Names(const fs::path& folder) override {
        std::vector<std::string> names;
        std::error_code ec;
        // An empty folder path, as parent_path() gives for a bare file name, means the current
        // folder. An error ends the walk with the names found so far.
        for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        return names;
    }
    void Remove(const fs::path& path) override {
        std::error_code ec;
        fs::remove(path, ec);
    }
    bool Rename(const fs::path& from, const fs::path& to, std::string& error) override {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) error = ec.message();
        return !ec;
    }
    void SyncFolder(const fs::path& folder) override {
        // Syncing the folder is what makes a rename in it last through a power cut; this is best
        // effort and reports no failure.
        int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }
    FileResult Read(const fs::path& path, std::vector<std::uint8_t>& bytes) override {
        return ReadWholeFile(path, bytes);
    }
    FileResult ReadSecret(const fs::path& path, std::vector<std::uint8_t>& bytes, bool& wasShared) override {
        bytes.clear();
        wasShared = false;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int errnum = errno;
            return FileResult::Fail(path.string() + ": " + std::strerror(errnum), errnum);
        }
        struct stat st {};
        // A secret is small: a file of another shape reads as what it holds up to a bound.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            std::uint8_t block[256];
            // A 300-byte file gives its first 256 bytes; an empty file or a failed read leaves
            // `bytes` empty under an Ok result.
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n > 0) bytes.assign(block, block + n);
            // Any permission bit for group or others counts as shared: 0640 gives 040 here, 0600
            // gives 0.
            if ((st.st_mode & 077) != 0) {
                ::fchmod(fd, 0600);
                wasShared = true;
            }
        }
        ::close(fd);
        return FileResult::Ok();
    }
    FileResult Write(const fs::path& path, std::span<const std::uint8_t> bytes) override {
        return WriteFileAtomically(path, bytes, {.permissions = 0600});
    }
    void MakeOwnerOnly(const fs::path& path) override { ::chmod(path.c_str(), 0600); }

    int OpenLock(const fs::path& path, std::string& error) override {
        // Without O_CLOEXEC a program started from this process would inherit the descriptor and
        // could keep the lock held after CloseLock.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) error = "cannot open the lock file " + path.string() + ": " + std::strerror(errno);
        return fd;
    }
    int TryLock(int handle) override { return ::flock(handle, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }
    void CloseLock(int handle) override {
        if (handle >= 0) ::close(handle);  // closing the descriptor lets go of the lock
    }
    std::optional<FileId> IdOfLock(int handle) override {
        struct stat st {};
        // Asks the open file, not its name, so comparing the result with IdOf() of the path tells
        // whether the lock file was replaced.
        if (handle < 0 || ::fstat(handle, &st) != 0) return std::nullopt;
        return IdFromStat(st);
    }
};

RealFiles& Disk() {
    static RealFiles disk;
    return disk;
}

// Returned by reference so that Use() can set it. The pointer is not owned: the file system given
// must live as long as it is in use.
FileSystem*& InUse() {
    static FileSystem* files = nullptr;
    return files;
}

}  // namespace

FileSystem& Files() { return InUse() ? *InUse() : Disk(); }
void Use(FileSystem* files) { InUse() = files; }

}  // namespace rs::store_fs
