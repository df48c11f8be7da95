#pragma once
// Whole-file reads and writes that never leave half a file behind.
//
// WriteFileAtomically writes the bytes to a fresh, uniquely named temporary in the target's own
// folder, flushes it to disk (fsync), renames it over the target and then flushes the folder, so
// that after a crash or power cut the target holds either its old bytes or all of the new ones.
// If any step fails the temporary is removed and the old target is left untouched.
//
// ReadWholeFile reads a regular file into memory.
//
// Both answer with a FileResult: ok, or a message in words that names the file and the step that
// failed ("maps/3.txt: cannot write the file (No space left on device)"). The caller decides how
// to report it (a log line, an exception, an error text of its own). Neither creates folders.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct FileResult {
    bool ok = true;
    std::string error;       // empty when ok; otherwise names the file and what went wrong
    int errorNumber = 0;     // the system's errno of the failing step, 0 when ok or unknown

    explicit operator bool() const { return ok; }
    static FileResult Ok() { return {}; }
    static FileResult Fail(std::string message, int errnum = 0) { return {false, std::move(message), errnum}; }
};

struct AtomicWriteOptions {
    // Permission bits of the new file (before the umask). A file holding a secret asks for 0600.
    unsigned permissions = 0666;
};

FileResult WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                               const AtomicWriteOptions& options = {});
FileResult WriteFileAtomically(const std::filesystem::path& file, std::string_view text,
                               const AtomicWriteOptions& options = {});

FileResult ReadWholeFile(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes);
FileResult ReadWholeFile(const std::filesystem::path& file, std::string& text);
// The same for a file named by a path's text, for callers that build names often: no path object
// is made unless the read fails.
FileResult ReadWholeFile(const char* file, std::vector<std::uint8_t>& bytes);
FileResult ReadWholeFile(const char* file, std::string& text);

}  // namespace rs
