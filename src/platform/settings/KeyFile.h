#pragma once
// The install's key for the settings store: 32 random bytes in a file of its own beside the
// store (owner-only), made on first use. Losing it makes every saved value unreadable, so a key
// file of the wrong shape is never overwritten: it is kept aside and a new one is made.
#include <filesystem>
#include <string>

#include "platform/crypto/ValueSeal.h"

namespace rs {

class KeyFile {
public:
    enum class Status { Read, Made, Failed };
    // Reads `path`, or makes a new key there when it is missing or damaged (`Made`).
    // `Failed` when it exists but cannot be read, or no new one can be written.
    static Status Load(const std::filesystem::path& path, SealKey& key);
    // A new random key written durably (temporary, fsync, rename, fsync of the folder).
    static bool WriteNew(const std::filesystem::path& path, SealKey& key);
    // Makes sure `path` holds `key`: written when missing; another key found there is kept aside
    // first, never overwritten. False with `error` when that cannot be done.
    static bool Keep(const std::filesystem::path& path, const SealKey& key, std::string& error);
};

}  // namespace rs
