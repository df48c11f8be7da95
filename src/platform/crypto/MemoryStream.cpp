/*
 * Limits each copy to the bytes left and moves the position by that amount, so it never passes the
 * end.
 */
#include "platform/crypto/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace rs {

std::size_t MemoryStream::Read(std::span<std::uint8_t> out) {
    const std::size_t n = std::min(out.size(), Remaining());
    if (n > 0) std::memcpy(out.data(), mBytes.data() + mPosition, n);
    mPosition += n;
    return n;
}

}  // namespace rs
