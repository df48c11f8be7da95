#include "platform/settings/KeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Log.h"
#include "platform/file/AtomicFile.h"
#include "platform/settings/StoreFiles.h"

namespace rs {
namespace fs = std::filesystem;

bool KeyFile::WriteNew(const fs::path& keyPath, SealKey& key) {
    if (!RandomBytes(key)) {
        Log::Error("Settings: no random source for a new key");
        return false;
    }
    if (FileResult r = WriteFileAtomically(keyPath, key, {.permissions = 0600}); !r) {
        Log::Error("Settings: could not write the key file: " + r.error);
        return false;
    }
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

bool KeyFile::Keep(const fs::path& keyPath, const SealKey& key, std::string& error) {
    std::vector<std::uint8_t> held;
    if (ReadWholeFile(keyPath, held) && std::equal(held.begin(), held.end(), key.begin(), key.end())) return true;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(keyPath, ec))) {
        const fs::path aside = store_files::AsideName(keyPath, "replaced");
        fs::rename(keyPath, aside, ec);
        if (ec) {
            error = "could not move " + keyPath.string() + " to " + aside.string() + ": " + ec.message();
            return false;
        }
        Log::Warning("Settings: key file " + keyPath.string() + " held another key; moved to " + aside.string());
    }
    if (FileResult r = WriteFileAtomically(keyPath, key, {.permissions = 0600}); !r) {
        error = r.error;
        return false;
    }
    return true;
}

}  // namespace rs
