#pragma once
// A readable, seekable stream over bytes held in memory: the plain content of a data file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rs {

class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

    std::size_t Length() const { return mBytes.size(); }
    std::size_t Position() const { return mPosition; }
    std::size_t Remaining() const { return mBytes.size() - mPosition; }
    // Positions past the end are clamped to the end.
    void Seek(std::size_t position) { mPosition = position < mBytes.size() ? position : mBytes.size(); }

    // Copies up to out.size() bytes; returns how many were copied (0 at the end).
    std::size_t Read(std::span<std::uint8_t> out);

    const std::vector<std::uint8_t>& Bytes() const { return mBytes; }

private:
    std::vector<std::uint8_t> mBytes;
    std::size_t mPosition = 0;
};

}  // namespace rs
