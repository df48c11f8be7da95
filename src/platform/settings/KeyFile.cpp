#include "platform/settings/KeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.h"
#include "platform/settings/StoreFiles.h"

namespace rs {
namespace fs = std::filesystem;

bool KeyFile::WriteNew(const fs::path& keyPath, SealKey& key) {
    if (!RandomBytes(key)) {
        Log::Error("Settings: no random source for a new key");
        return false;
    }
    const fs::path tmp = store_files::UniqueTemp(keyPath, "tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Settings: could not create key file " + tmp.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp.c_str(), keyPath.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::Error("Settings: could not write key file " + keyPath.string() + ": " + std::strerror(errno));
        return false;
    }
    store_files::FsyncPath(keyPath.parent_path(), true);
    return true;
}

KeyFile::Status KeyFile::Load(const fs::path& keyPath, SealKey& key) {
    int fd = ::open(keyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            Log::Error("Settings: could not read key file " + keyPath.string() + ": " + std::strerror(errno));
            return Status::Failed;
        }
        return WriteNew(keyPath, key) ? Status::Made : Status::Failed;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(key.size()) &&
              ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    if (ok && (st.st_mode & 077) != 0) {
        Log::Warning("Settings: key file " + keyPath.string() + " was readable by others; restricted to its owner");
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    if (ok) return Status::Read;
    const fs::path aside = store_files::AsideName(keyPath, "bad");
    std::error_code ec;
    fs::rename(keyPath, aside, ec);
    if (ec) {
        Log::Error("Settings: key file " + keyPath.string() + " is damaged and could not be moved to " +
                   aside.string() + ": " + ec.message());
        return Status::Failed;
    }
    Log::Error("Settings: key file " + keyPath.string() + " is damaged; moved to " + aside.string() +
               " and a new key is made");
    return WriteNew(keyPath, key) ? Status::Made : Status::Failed;
}

}  // namespace rs
