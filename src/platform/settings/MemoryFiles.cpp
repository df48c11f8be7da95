// The store's files in memory, and an SQLite file system ("reefspin-memory") over the same
// files: a database, its journal and its shared memory live in the map like any other file, so
// the store's renames, copies and removals see exactly what SQLite wrote.
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/settings/StoreFs.h"

namespace rs::store_fs {
namespace fs = std::filesystem;
namespace {

// SQLite finds the file system by this name, so SqliteVfs() must return the same one that is
// registered.
constexpr const char* kVfsName = "reefspin-memory";

// SQLite allocates szOsFile raw bytes for this and passes them around as sqlite3_file*, so the
// cast in Of() relies on base being at offset zero. The shared node keeps the bytes alive after
// the name is erased or renamed, like an open descriptor on disk.
struct MemFile {
    sqlite3_file base;  // first, as SQLite sees it
    MemoryFiles* files;
    std::shared_ptr<MemoryFiles::Node> node;
    std::string name;
    bool deleteOnClose;
};

MemFile& Of(sqlite3_file* f) { return *reinterpret_cast<MemFile*>(f); }

int Close(sqlite3_file* f) {
    MemFile& m = Of(f);
    // Erases the name only while it still leads to this node; a newer file of the same name stays.
    if (m.deleteOnClose && m.files->Find(m.name) == m.node) m.files->Erase(m.name);
    // The memory belongs to SQLite, so only the destructor runs, releasing the node and the
    // string.
    m.~MemFile();
    return SQLITE_OK;
}

int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    const auto& bytes = Of(f).node->bytes;
    const auto n = static_cast<std::size_t>(amount);
    const auto at = static_cast<std::size_t>(offset);
    // Reading 50 bytes at offset 80 of a 100-byte file gives have = 20; an offset at or past the
    // end gives 0.
    const std::size_t have = at < bytes.size() ? std::min(n, bytes.size() - at) : 0;
    if (have > 0) std::memcpy(out, bytes.data() + at, have);
    if (have == n) return SQLITE_OK;
    // SQLite requires the missing part of a short read to be zeroed.
    std::memset(static_cast<std::uint8_t*>(out) + have, 0, n - have);
    return SQLITE_IOERR_SHORT_READ;
}

int Write(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    auto& bytes = Of(f).node->bytes;
    const auto end = static_cast<std::size_t>(offset) + static_cast<std::size_t>(amount);
    // Grows but never shrinks, and resize fills any gap with zeros: 10 bytes written at offset
    // 4096 of an empty file make it 4106 long.
    if (bytes.size() < end) bytes.resize(end);
    std::memcpy(bytes.data() + offset, in, static_cast<std::size_t>(amount));
    return SQLITE_OK;
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Of(f).node->bytes.resize(static_cast<std::size_t>(size));
    return SQLITE_OK;
}

int Sync(sqlite3_file*, int) { return SQLITE_OK; }

int Size(sqlite3_file* f, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(Of(f).node->bytes.size());
    return SQLITE_OK;
}

// Every lock is granted and none is recorded, so CheckReserved has no holder to report.
int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int Unlock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReserved(sqlite3_file*, int* held) {
    *held = 0;
    return SQLITE_OK;
}

int Control(sqlite3_file* f, int op, void* arg) {
    // SQLITE_NOTFOUND tells SQLite that the operation is not handled here, so it uses its default
    // behaviour.
    if (op != SQLITE_FCNTL_HAS_MOVED) return SQLITE_NOTFOUND;
    // The file has moved when its name now leads to another node or to none, as after a rename, an
    // erase or a Make of the same name.
    MemFile& m = Of(f);
    *static_cast<int*>(arg) = m.files->Find(m.name) != m.node;
    return SQLITE_OK;
}

int SectorSize(sqlite3_file*) { return 4096; }
// Promises that a write leaves the bytes outside its range alone, which holds for a memcpy.
int Characteristics(sqlite3_file*) { return SQLITE_IOCAP_POWERSAFE_OVERWRITE; }

// Shared memory for WAL mode sits on the node, so all connections to one file see the same
// regions. Each block is allocated separately: growing the vector moves the pointers to the
// blocks, not the blocks SQLite already holds.
int ShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
    auto& shm = Of(f).node->shm;
    const auto index = static_cast<std::size_t>(region);
    if (index >= shm.size()) {
        // Null with SQLITE_OK means that the region does not exist yet, which is no error when
        // SQLite did not ask to extend.
        if (!extend) {
            *out = nullptr;
            return SQLITE_OK;
        }
        // Fills up to the index: asking for region 2 of an empty list makes blocks 0, 1 and 2.
        while (shm.size() <= index) {
            auto block = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(regionSize));
            std::memset(block.get(), 0, static_cast<std::size_t>(regionSize));
            shm.push_back(std::move(block));
        }
    }
    *out = shm[index].get();
    return SQLITE_OK;
}
int ShmLock(sqlite3_file*, int, int, int) { return SQLITE_OK; }
void ShmBarrier(sqlite3_file*) {}
int ShmUnmap(sqlite3_file* f, int deleteIt) {
    // Without deleteIt the regions stay for other connections to the file.
    if (deleteIt) Of(f).node->shm.clear();
    return SQLITE_OK;
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 2 includes
// the shared memory methods that WAL needs; the two nulls are the memory-mapping calls of version
// 3.
const sqlite3_io_methods kMethods = {
    2,       Close,   Read,       Write,           Truncate, Sync,      Size,       Lock,    Unlock,
    CheckReserved, Control, SectorSize, Characteristics, ShmMap,   ShmLock,   ShmBarrier, ShmUnmap, nullptr,
    nullptr,
};

MemoryFiles* FilesOf(sqlite3_vfs* vfs) { return static_cast<MemoryFiles*>(vfs->pAppData); }

int Open(sqlite3_vfs* vfs, const char* zName, sqlite3_file* file, int flags, int* outFlags) {
    static unsigned temporaries = 0;
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the
    // MemFile is really built.
    file->pMethods = nullptr;
    MemoryFiles* files = FilesOf(vfs);
    // A null name is SQLite's request for a temporary file. The counter makes the name unique, and
    // such a file is always deleted on close.
    const std::string name = zName ? std::string(zName) : "/temporary-" + std::to_string(++temporaries);
    std::shared_ptr<MemoryFiles::Node> node = files->Find(name);
    // Exclusive creation must fail when the name is taken.
    if (node && (flags & SQLITE_OPEN_EXCLUSIVE)) return SQLITE_CANTOPEN;
    if (!node) {
        if (!(flags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
        node = files->Make(name);
    }
    // Built in place, since SQLite supplies uninitialised memory; Close runs the matching
    // destructor.
    new (file) MemFile{{&kMethods}, files, std::move(node), name, !zName || (flags & SQLITE_OPEN_DELETEONCLOSE) != 0};
    if (outFlags) *outFlags = flags;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* zName, int) {
    // Deleting a missing name also succeeds, and handles still open on the file keep their node.
    FilesOf(vfs)->Erase(zName);
    return SQLITE_OK;
}

int Access(sqlite3_vfs* vfs, const char* zName, int flags, int* result) {
    const auto node = FilesOf(vfs)->Find(zName);
    // As on disk, an empty journal is no journal.
    *result = node && (flags != SQLITE_ACCESS_EXISTS || !node->bytes.empty());
    return SQLITE_OK;
}

int FullPathname(sqlite3_vfs*, const char* zName, int size, char* out) {
    const std::size_t n = std::strlen(zName);
    // The extra byte is the terminator. Names are copied as they are, with no working folder
    // added, so they must be spelled as the map's keys are.
    if (n + 1 > static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
    std::memcpy(out, zName, n + 1);
    return SQLITE_OK;
}

sqlite3_vfs& Vfs() {
    // Static because SQLite keeps the pointer while the file system is registered.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v = *sqlite3_vfs_find(nullptr);  // time, randomness and sleep of the default
        // Version 2 keeps the 64-bit clock call copied from the default and leaves out the system
        // call overrides of version 3.
        v.iVersion = 2;
        v.szOsFile = sizeof(MemFile);
        v.mxPathname = 4096;
        // The copy carries the default's link in SQLite's list; registration sets its own.
        v.pNext = nullptr;
        v.zName = kVfsName;
        v.xOpen = Open;
        v.xDelete = Delete;
        v.xAccess = Access;
        v.xFullPathname = FullPathname;
        return v;
    }();
    return vfs;
}

}  // namespace

MemoryFiles::MemoryFiles() {
    // Set before registering, so the first open already finds its map. There is one VFS struct, so
    // it serves one MemoryFiles at a time.
    Vfs().pAppData = this;
    // Zero keeps it from becoming the default: only databases opened with its name use it.
    sqlite3_vfs_register(&Vfs(), 0);
}

MemoryFiles::~MemoryFiles() {
    // Stops being the current file system before its members go, so Files() is not left referring
    // to a dead object.
    if (&Files() == this) Use(nullptr);
    sqlite3_vfs_unregister(&Vfs());
    Vfs().pAppData = nullptr;
}

void MemoryFiles::Clear() {
    // Nodes held by open SQLite files outlive this; only their names go.
    mFiles.clear();
    mLocks.clear();
}

void MemoryFiles::Put(const fs::path& path, std::span<const std::uint8_t> bytes) {
    Make(path.native())->bytes.assign(bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> MemoryFiles::Get(const fs::path& path) const {
    auto node = Find(path.native());
    if (!node) return std::nullopt;
    return node->bytes;
}

std::shared_ptr<MemoryFiles::Node> MemoryFiles::Find(std::string_view name) const {
    auto it = mFiles.find(name);
    return it == mFiles.end() ? nullptr : it->second;
}

// A new file in place of any other of that name (a rename over it, as far as readers see).
std::shared_ptr<MemoryFiles::Node> MemoryFiles::Make(const std::string& name) {
    auto node = std::make_shared<Node>();
    // Ids are not reused, so a file replaced under the same name can be told from the one before
    // it.
    node->id = mNextId++;
    mFiles[name] = node;
    return node;
}

void MemoryFiles::Erase(std::string_view name) {
    if (auto it = mFiles.find(name); it != mFiles.end()) mFiles.erase(it);
}

const char* MemoryFiles::SqliteVfs() const { return kVfsName; }

bool MemoryFiles::Exists(const fs::path& path) { return Find(path.native()) != nullptr; }

std::optional<FileId> MemoryFiles::IdOf(const fs::path& path) {
    auto node = Find(path.native());
    if (!node) return std::nullopt;
    // The first part is the same for all files here, so the node id alone tells them apart;
    // IdOfLock builds its result the same way.
    return FileId{0, node->id};
}

std::vector<std::string> MemoryFiles::Names(const fs::path& folder) {
    std::vector<std::string> names;
    const std::string wanted = folder.string();
    for (const auto& [name, node] : mFiles) {
        // The folder as written at the last separator, as the store writes its names; any other
        // spelling is compared as a path.
        const std::size_t slash = name.rfind('/');
        // For "/a/x.db" the parent is "/a". For "/x.db" the cut would leave nothing, so the root
        // is named outright, and a name without a slash has an empty parent.
        const std::string_view parent = slash == std::string::npos ? std::string_view()
                                        : slash == 0                ? std::string_view("/")
                                                                    : std::string_view(name).substr(0, slash);
        if (parent == wanted) {
            names.push_back(name.substr(slash == std::string::npos ? 0 : slash + 1));
            continue;
        }
        // Path comparison ignores doubled separators, so the folder "/a//b" still finds "/a/b/x".
        const fs::path p(name);
        if (p.parent_path() == folder) names.push_back(p.filename().string());
    }
    return names;
}

void MemoryFiles::Remove(const fs::path& path) { Erase(path.native()); }

bool MemoryFiles::Rename(const fs::path& from, const fs::path& to, std::string& error) {
    auto node = Find(from.native());
    if (!node) {
        error = std::strerror(ENOENT);
        return false;
    }
    // The node itself moves, so it keeps its id and open handles follow it; a file already at the
    // target loses its name.
    mFiles[to.string()] = std::move(node);
    Erase(from.native());
    return true;
}

FileResult MemoryFiles::Read(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    auto node = Find(path.native());
    // The error number matters to callers: KeyFile::Load makes a new key on ENOENT and fails on
    // anything else.
    if (!node) return FileResult::Fail(path.string() + ": does not exist (" + std::strerror(ENOENT) + ")", ENOENT);
    bytes = node->bytes;
    return FileResult::Ok();
}

FileResult MemoryFiles::ReadSecret(const fs::path& path, std::vector<std::uint8_t>& bytes, bool& wasShared) {
    // Files in memory have no permissions, so none was ever readable by others.
    wasShared = false;
    return Read(path, bytes);
}

FileResult MemoryFiles::Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // Make puts in a new node instead of changing the old bytes, so a handle open on the earlier
    // file keeps its content.
    Make(path.native())->bytes.assign(bytes.begin(), bytes.end());
    return FileResult::Ok();
}

int MemoryFiles::OpenLock(const fs::path& path, std::string&) {
    auto node = Find(path.native());
    // A missing lock file is created empty, and an existing one is kept so that its id stays the
    // same.
    if (!node) node = Make(path.native());
    // Holding the node lets IdOfLock give the id of the file that was opened, even after its name
    // is gone or replaced. Settings compares it with IdOf to notice that.
    mLocks[mNextLock] = std::move(node);
    return mNextLock++;
}

void MemoryFiles::CloseLock(int handle) { mLocks.erase(handle); }

std::optional<FileId> MemoryFiles::IdOfLock(int handle) {
    auto it = mLocks.find(handle);
    if (it == mLocks.end()) return std::nullopt;
    return FileId{0, it->second->id};
}

}  // namespace rs::store_fs
