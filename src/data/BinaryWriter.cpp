/*
 * Writes values byte by byte, low byte first, so the output does not depend on the machine's byte
 * order; strings go out as a byte count and then the raw bytes.
 */
#include "data/BinaryWriter.h"

#include <bit>
#include <climits>
#include <stdexcept>

namespace rs {

void BinaryWriter::WriteByte(std::uint8_t value) { mOut->put(static_cast<char>(value)); }

void BinaryWriter::WriteUInt16(std::uint16_t value) {
    WriteByte(static_cast<std::uint8_t>(value & 0xFF));
    WriteByte(static_cast<std::uint8_t>(value >> 8));
}

void BinaryWriter::WriteInt32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) WriteByte(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

void BinaryWriter::WriteSingle(float value) { WriteInt32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value))); }

void BinaryWriter::Write7BitEncodedInt(std::int32_t value) {
    auto u = static_cast<std::uint32_t>(value);
    // Seven bits per byte, low group first: 300 becomes AC 02. The unsigned copy lets the shift
    // reach zero for negative values too, which take five bytes.
    while (u >= 0x80) {
        WriteByte(static_cast<std::uint8_t>(u | 0x80));
        u >>= 7;
    }
    WriteByte(static_cast<std::uint8_t>(u));
}

void BinaryWriter::WriteString(std::string_view value) {
    // The prefix is a signed 32-bit count, so a longer text is refused before anything is written.
    if (value.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("string too long for a data file");
    Write7BitEncodedInt(static_cast<std::int32_t>(value.size()));
    mOut->write(value.data(), static_cast<std::streamsize>(value.size()));
}

}  // namespace rs
