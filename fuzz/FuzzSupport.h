#pragma once
// What several fuzz targets set up once and undo after each input: a scratch folder in memory
// where the system offers it, the one ball picture the board measures, and a cleared scene.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pool/Pool.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

namespace rs::fuzz {

// A fresh folder "<name>_<pid>" under /dev/shm (else the temporary folder), removed at exit.
inline std::filesystem::path ScratchFolder(const std::string& name) {
    namespace fs = std::filesystem;
    static std::vector<fs::path> made;
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    if (made.empty()) {
        std::atexit([] {
            std::error_code ignored;
            for (const fs::path& d : made) fs::remove_all(d, ignored);
        });
    }
    made.push_back(dir);
    return dir;
}

// Only the size of "Balls/Rand" matters to the board: a PNG header of 64 x 64.
inline void WriteBallPicture(const std::filesystem::path& assets) {
    std::filesystem::create_directories(assets / "Balls");
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 64};
    std::ofstream(assets / "Balls" / "Rand.png", std::ios::binary).write(reinterpret_cast<const char*>(png), 24);
}

// An input as the whole of a file the game then reads. Plain system calls: a file stream's
// buffer and locale cost more than the write itself, once per input.
inline void WriteInputFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) std::abort();
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// The same for a file that nothing else replaces: kept open, the input written over its start
// and the file cut to its length (one or two calls per input instead of an open, a write and a
// close).
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& file)
        : mFd(::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
        if (mFd < 0) std::abort();
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { ::close(mFd); }
    void Write(const std::uint8_t* data, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::pwrite(mFd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        // Cut only when the file was longer: a longer input has already set the length.
        if (size < mSize && ::ftruncate(mFd, static_cast<off_t>(size)) != 0) std::abort();
        mSize = size;
    }

private:
    int mFd;
    std::size_t mSize = 0;
};

// Every object of the scene goes, with the routines and tweens waiting on them (the balls a
// board dropped wait for their return to the pool) and the pools.
inline void ClearScene() {
    World::Reset();
    Routines::StopAll();
    Tween::KillAll();
    Pool::Clear();
}

}  // namespace rs::fuzz
