/*
 * Reads, creates and preserves the key file through the file system behind Files(). Load takes the
 * key from disk into memory, while Keep puts a key already in memory back on disk. Where either
 * finds unsuitable content, it renames that file before writing and gives up if the rename fails,
 * so the old bytes survive.
 */
#include "platform/settings/KeyFile.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/Log.h"
#include "platform/settings/StoreFiles.h"
#include "platform/settings/StoreFs.h"

namespace rs {
namespace fs = std::filesystem;
using store_fs::Files;

bool KeyFile::WriteNew(const fs::path& keyPath, SealKey& key) {
    // The key is drawn before the disk is touched, so a failing random source leaves an existing
    // file alone.
    if (!RandomBytes(key)) {
        Log::Error("Settings: no random source for a new key");
        return false;
    }
    if (FileResult r = Files().Write(keyPath, key); !r) {
        Log::Error("Settings: could not write the key file: " + r.error);
        return false;
    }
    return true;
}

KeyFile::Status KeyFile::Load(const fs::path& keyPath, SealKey& key) {
    std::vector<std::uint8_t> held;
    bool wasShared = false;
    if (FileResult r = Files().ReadSecret(keyPath, held, wasShared); !r) {
        // Only a missing file means that no key exists yet. Any other error, such as denied
        // permission, may hide a good key, so no new one is made.
        if (r.errorNumber != ENOENT) {
            Log::Error("Settings: could not read key file " + r.error);
            return Status::Failed;
        }
        return WriteNew(keyPath, key) ? Status::Made : Status::Failed;
    }
    // Length is the only test of shape: with a 32-byte key, a file of 31 or 33 bytes counts as
    // damaged.
    if (held.size() == key.size()) {
        std::copy(held.begin(), held.end(), key.begin());
        if (wasShared)
            Log::Warning("Settings: key file " + keyPath.string() + " was readable by others; restricted to its owner");
        return Status::Read;
    }
    const fs::path aside = store_files::AsideName(keyPath, "bad");
    std::string why;
    if (!Files().Rename(keyPath, aside, why)) {
        Log::Error("Settings: key file " + keyPath.string() + " is damaged and could not be moved to " +
                   aside.string() + ": " + why);
        return Status::Failed;
    }
    Log::Error("Settings: key file " + keyPath.string() + " is damaged; moved to " + aside.string() +
               " and a new key is made");
    // Made tells the caller that values sealed earlier will not open with this key; Settings::Open
    // passes that on to Recover.
    return WriteNew(keyPath, key) ? Status::Made : Status::Failed;
}

bool KeyFile::Keep(const fs::path& keyPath, const SealKey& key, std::string& error) {
    std::vector<std::uint8_t> held;
    bool wasShared = false;
    // The four-iterator form compares lengths too, so a short or empty file is unequal rather than
    // read past its end. A failed read falls through to the existence check.
    if (Files().ReadSecret(keyPath, held, wasShared) && std::equal(held.begin(), held.end(), key.begin(), key.end()))
        return true;
    if (Files().Exists(keyPath)) {
        const fs::path aside = store_files::AsideName(keyPath, "replaced");
        std::string why;
        if (!Files().Rename(keyPath, aside, why)) {
            error = "could not move " + keyPath.string() + " to " + aside.string() + ": " + why;
            return false;
        }
        Log::Warning("Settings: key file " + keyPath.string() + " held another key; moved to " + aside.string());
    }
    if (FileResult r = Files().Write(keyPath, key); !r) {
        error = r.error;
        return false;
    }
    return true;
}

}  // namespace rs
