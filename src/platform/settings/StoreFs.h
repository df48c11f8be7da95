#pragma once
// Every file operation of the settings store, behind one small interface, so that a harness can
// run the whole store (recovery, backups, key file, lock) thousands of times a second on files
// kept in memory. The game always uses the disk: Files() is the real file system unless a
// harness or test calls Use().
// Internal to platform/settings (and to the harnesses that drive it).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file/AtomicFile.h"

namespace rs::store_fs {

// Which file a name or a lock stands for: a file renamed over, or removed and made again, is
// another one.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The SQLite file system that opens the store's databases; nullptr: SQLite's own.
    virtual const char* SqliteVfs() const { return nullptr; }
    // The name itself: a link is not followed.
    virtual bool Exists(const std::filesystem::path& path) = 0;
    virtual std::optional<FileId> IdOf(const std::filesystem::path& path) = 0;
    virtual void MakeFolders(const std::filesystem::path& folder) = 0;
    // The names of the entries of `folder`.
    virtual std::vector<std::string> Names(const std::filesystem::path& folder) = 0;
    virtual void Remove(const std::filesystem::path& path) = 0;
    // False with `error` naming both files.
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) = 0;
    virtual void SyncFolder(const std::filesystem::path& folder) = 0;
    virtual FileResult Read(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) = 0;
    // A secret: never read through a link; when others could read it, it is made owner-only and
    // `wasShared` says so.
    virtual FileResult ReadSecret(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                                  bool& wasShared) = 0;
    // Owner-only, atomically (platform/file/AtomicFile.h).
    virtual FileResult Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) = 0;
    virtual void MakeOwnerOnly(const std::filesystem::path& path) = 0;

    // The data folder's lock: a handle (>= 0) on the lock file, made when missing.
    virtual int OpenLock(const std::filesystem::path& path, std::string& error) = 0;
    // 0 when the lock is now held, EWOULDBLOCK when another holder has it, else the errno.
    virtual int TryLock(int handle) = 0;
    virtual void CloseLock(int handle) = 0;
    virtual std::optional<FileId> IdOfLock(int handle) = 0;
};

// The file system the store uses now.
FileSystem& Files();
// Makes the store use `files` (nullptr: the real one again). Only while no store is open.
void Use(FileSystem* files);

// Files kept in memory alone, with an SQLite file system over the same files; one process, so
// every lock is granted. For harnesses and tests, never for the game.
class MemoryFiles : public FileSystem {
public:
    MemoryFiles();
    ~MemoryFiles() override;
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    // Forgets every file.
    void Clear();
    void Put(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    std::optional<std::vector<std::uint8_t>> Get(const std::filesystem::path& path) const;

    struct Node {
        std::vector<std::uint8_t> bytes;
        std::uint64_t id = 0;
        std::vector<std::unique_ptr<std::uint8_t[]>> shm;  // a database's shared memory, by region
    };
    std::shared_ptr<Node> Find(std::string_view name) const;
    std::shared_ptr<Node> Make(const std::string& name);
    void Erase(std::string_view name);

    const char* SqliteVfs() const override;
    bool Exists(const std::filesystem::path& path) override;
    std::optional<FileId> IdOf(const std::filesystem::path& path) override;
    void MakeFolders(const std::filesystem::path&) override {}
    std::vector<std::string> Names(const std::filesystem::path& folder) override;
    void Remove(const std::filesystem::path& path) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override;
    void SyncFolder(const std::filesystem::path&) override {}
    FileResult Read(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) override;
    FileResult ReadSecret(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                          bool& wasShared) override;
    FileResult Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override;
    void MakeOwnerOnly(const std::filesystem::path&) override {}
    int OpenLock(const std::filesystem::path& path, std::string& error) override;
    int TryLock(int) override { return 0; }
    void CloseLock(int handle) override;
    std::optional<FileId> IdOfLock(int handle) override;

private:
    std::map<std::string, std::shared_ptr<Node>, std::less<>> mFiles;
    std::map<int, std::shared_ptr<Node>> mLocks;
    std::uint64_t mNextId = 1;
    int mNextLock = 0;
};

}  // namespace rs::store_fs
