#include "platform/settings/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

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

std::atomic<unsigned> gTempCounter{0};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

fs::path AsideName(const fs::path& file, std::string_view tag) {
    std::string base = file.string() + "." + std::string(tag) + "-" + TimeStamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

fs::path UniqueTemp(const fs::path& file, std::string_view tag) {
    return file.string() + "." + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(gTempCounter.fetch_add(1));
}

bool FsyncPath(const fs::path& path, bool directory) {
    int fd = ::open(path.empty() ? "." : path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool CopyDurably(const fs::path& from, const fs::path& to, std::string& error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        error = from.string() + ": " + std::strerror(errno);
        return false;
    }
    const fs::path tmp = UniqueTemp(to, "restore");
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        error = tmp.string() + ": " + std::strerror(errno);
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = from.string() + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out, buf, static_cast<std::size_t>(n))) {
            error = tmp.string() + ": " + std::strerror(errno);
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok && ::fsync(out) != 0) {
        error = tmp.string() + ": " + std::strerror(errno);
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        error = tmp.string() + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), to.c_str()) != 0) {
        error = to.string() + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    FsyncPath(to.parent_path(), true);
    return true;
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
