/*
 * Gives the tests byte vectors as their common currency: Plain yields them, Concat joins them, and
 * WriteFile and ReadFile move them to and from disk. TempDir owns the folder a test works in, and
 * Run puts the output of a command there before reading it back into a RunResult.
 */
#pragma once
// Helpers for the static data tests: temporary folders, plain record streams built field by
// field, enciphered files, and running the program.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <sstream>
#include <string>
#include <vector>

#include "data/BinaryWriter.h"
#include "platform/crypto/FileDes.h"
#include "support/ScratchDir.h"

namespace rs::test {

class TempDir {
public:
    TempDir() {
        mPath = rs::test::MakeScratchFolder("reefspin-data-");
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    // The destructor deletes the folder, so a copy would take it away from the object still using
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

// A plain record stream written primitive by primitive, in the order a test spells out.
class Plain {
public:
    Plain() : mWriter(mOut) {}
    Plain& U16(std::uint16_t v) { mWriter.WriteUInt16(v); return *this; }
    Plain& I32(std::int32_t v) { mWriter.WriteInt32(v); return *this; }
    Plain& F32(float v) { mWriter.WriteSingle(v); return *this; }
    Plain& Bool(bool v) { mWriter.WriteBoolean(v); return *this; }
    Plain& Byte(std::uint8_t v) { mWriter.WriteByte(v); return *this; }
    Plain& Str(const std::string& v) { mWriter.WriteString(v); return *this; }
    std::vector<std::uint8_t> Bytes() const {
        const std::string s = mOut.str();
        return {s.begin(), s.end()};
    }

private:
    // Must stay above mWriter: members are built in declaration order, and mWriter is constructed
    // from this stream.
    std::ostringstream mOut;
    BinaryWriter mWriter;
};

inline std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file. A test that must
// tell them apart has to check for the file itself.
inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Hex(const DesBlock& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t v : b) {
        // High four bits first, so 0xAB becomes "ab".
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line built by the test from its own paths; captures both streams.
inline RunResult Run(const std::string& command, const std::filesystem::path& scratch) {
    const auto outFile = scratch / "stdout.txt";
    const auto errFile = scratch / "stderr.txt";
    // The redirections come last, so in a pipeline they apply to its final command.
    const std::string full = command + " >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
    RunResult r;
    const int status = std::system(full.c_str());
    // std::system returns a packed wait status, not the exit code itself, so it has to be
    // unpacked. A shell that did not exit normally is reported as -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto out = ReadFile(outFile);
    auto err = ReadFile(errFile);
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
}

}  // namespace rs::test
