#include "platform/file/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace rs {
namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& file, const char* what, int errnum) {
    std::string message = file.string() + ": " + what;
    if (errnum != 0) message += std::string(" (") + std::strerror(errnum) + ")";
    return message;
}

// Closes a descriptor on every path out.
class Fd {
public:
    explicit Fd(int fd) : mFd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return mFd; }
    bool Valid() const { return mFd >= 0; }
    int Close() {
        int rc = 0;
        if (mFd >= 0) rc = ::close(mFd);
        mFd = -1;
        return rc;
    }

private:
    int mFd;
};

// ".NAME.tmp-PID-N-RANDOM" beside the target: unique between threads and processes, and hidden
// from folder listings that look for the game's own file names.
fs::path TemporaryBeside(const fs::path& file, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 noise{std::random_device{}()};
    // Appended piece by piece into one string: no temporary is copied into the front of another.
    std::string name = ".";
    name += file.filename().string();
    name += ".tmp-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1));
    name += '-';
    name += std::to_string(noise() % 100000u);
    if (attempt) {
        name += '-';
        name += std::to_string(attempt);
    }
    return file.parent_path() / name;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& errnum) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            errnum = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the folder's entry list, so that the rename itself survives a power cut.
int SyncFolder(const fs::path& folder) {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) return errno;
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
}

}  // namespace

FileResult WriteFileAtomically(const fs::path& file, std::span<const std::uint8_t> bytes,
                               const AtomicWriteOptions& options) {
    if (file.empty() || !file.has_filename()) return FileResult::Fail(Describe(file, "is not a file name", 0), EINVAL);
    std::error_code ec;
    if (fs::is_directory(file, ec)) return FileResult::Fail(Describe(file, "is a folder", 0), EISDIR);

    fs::path tmp;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = TemporaryBeside(file, attempt);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(options.permissions));
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) return FileResult::Fail(Describe(file, "cannot write the file", errno), errno);

    Fd out(fd);
    auto fail = [&](const char* what, int errnum) {
        out.Close();
        ::unlink(tmp.c_str());
        return FileResult::Fail(Describe(file, what, errnum), errnum);
    };
    int errnum = 0;
    if (!WriteAll(out.Get(), bytes.data(), bytes.size(), errnum)) return fail("cannot write the file", errnum);
    if (::fsync(out.Get()) != 0) return fail("cannot write the file to disk", errno);
    if (out.Close() != 0) return fail("cannot write the file to disk", errno);
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("cannot replace the file", errno);
    if (const int folderErr = SyncFolder(file.parent_path()); folderErr != 0)
        return FileResult::Fail(Describe(file, "was written but its folder could not be flushed to disk", folderErr),
                                folderErr);
    return FileResult::Ok();
}

FileResult WriteFileAtomically(const fs::path& file, std::string_view text, const AtomicWriteOptions& options) {
    return WriteFileAtomically(
        file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options);
}

namespace {

// The file named by `file` (a path's text), read straight into the buffer; a path object is
// only made for the message of a failure.
template <typename Buffer>
FileResult ReadInto(const char* file, Buffer& buffer) {
    buffer.clear();
    // Without waiting: a FIFO or device in the file's place is refused below, not waited on.
    Fd in(::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.Valid()) {
        const int errnum = errno;
        return FileResult::Fail(Describe(file, errnum == ENOENT ? "does not exist" : "cannot read the file", errnum),
                                errnum);
    }
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0) return FileResult::Fail(Describe(file, "cannot read the file", errno), errno);
    if (!S_ISREG(st.st_mode)) return FileResult::Fail(Describe(file, "is not a regular file", 0), EISDIR);
    // Room for the size the file has now and one byte more, so that a file that grew meanwhile
    // is read on to its end as well.
    buffer.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096);
    std::size_t have = 0;
    for (;;) {
        if (have == buffer.size()) buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(in.Get(), buffer.data() + have, buffer.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int errnum = errno;
            buffer.clear();
            return FileResult::Fail(Describe(file, "cannot read the file", errnum), errnum);
        }
        if (n == 0) break;
        const bool shortRead = static_cast<std::size_t>(n) < buffer.size() - have;
        have += static_cast<std::size_t>(n);
        if (shortRead) break;  // a regular file reads short only at its end
    }
    buffer.resize(have);
    return FileResult::Ok();
}

}  // namespace

FileResult ReadWholeFile(const fs::path& file, std::vector<std::uint8_t>& bytes) { return ReadInto(file.c_str(), bytes); }
FileResult ReadWholeFile(const fs::path& file, std::string& text) { return ReadInto(file.c_str(), text); }
FileResult ReadWholeFile(const char* file, std::vector<std::uint8_t>& bytes) { return ReadInto(file, bytes); }
FileResult ReadWholeFile(const char* file, std::string& text) { return ReadInto(file, text); }

}  // namespace rs
