/*
 * Decodes primitives from a MemoryStream, taking bytes through ReadExactly, which checks the
 * length first. Multi-byte values are combined by shifts, so the result does not depend on the
 * machine's byte order. The name given to SetField prefixes the error texts.
 */
#include "data/BinaryReader.h"

#include <bit>
#include <cstring>

#include "data/StaticDataError.h"

namespace rs {

void BinaryReader::EndOfStream(const std::string& what) const {
    std::string text = what;
    if (!mField.empty()) text = "field " + std::string(mField) + ": " + text;
    throw EndOfStreamError(text);
}

void BinaryReader::ReadExactly(std::uint8_t* out, std::size_t n) {
    // Checked before reading, so a short stream throws without consuming the bytes that remain.
    if (mStream.Remaining() < n) {
        EndOfStream("unable to read beyond the end of the stream (needs " + std::to_string(n) + " bytes at offset " +
             std::to_string(mStream.Position()) + ", " + std::to_string(mStream.Remaining()) + " left)");
    }
    mStream.Read({out, n});
}

std::uint8_t BinaryReader::ReadByte() {
    std::uint8_t b = 0;
    ReadExactly(&b, 1);
    return b;
}

bool BinaryReader::ReadBoolean() { return ReadByte() != 0; }

std::uint16_t BinaryReader::ReadUInt16() {
    std::uint8_t b[2];
    ReadExactly(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int32_t BinaryReader::ReadInt32() {
    std::uint8_t b[4];
    ReadExactly(b, 4);
    // The bytes are widened to unsigned first; a byte of 0x80 or more shifted left by 24 would not
    // fit an int.
    const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(u);
}

float BinaryReader::ReadSingle() {
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt32()));
}

std::int32_t BinaryReader::Read7BitEncodedInt() {
    std::uint32_t value = 0;
    // Low groups come first, seven bits each, and a set top bit means more follow: AC 02 gives
    // 0x2C + (2 << 7) = 300. Five bytes are the limit, and the fifth contributes only its low four
    // bits to the 32.
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t b = ReadByte();
        value |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return static_cast<std::int32_t>(value);
    }
    std::string text = "too many bytes in what should have been a 7-bit encoded length";
    if (!mField.empty()) text = "field " + std::string(mField) + ": " + text;
    throw DataFormatError(text);
}

std::string BinaryReader::ReadString() {
    const std::size_t at = mStream.Position();
    const std::int32_t length = Read7BitEncodedInt();
    // A fifth byte with bit 3 set makes the value negative.
    if (length < 0) {
        std::string text = "invalid string length " + std::to_string(length) + " at offset " + std::to_string(at);
        if (!mField.empty()) text = "field " + std::string(mField) + ": " + text;
        throw DataIOError(text);
    }
    // Checked before allocating: a damaged prefix may claim gigabytes.
    if (mStream.Remaining() < static_cast<std::size_t>(length)) {
        EndOfStream("a string of " + std::to_string(length) + " bytes at offset " + std::to_string(at) + " runs past the end (" +
             std::to_string(mStream.Remaining()) + " bytes left)");
    }
    std::string s(static_cast<std::size_t>(length), '\0');
    ReadExactly(reinterpret_cast<std::uint8_t*>(s.data()), s.size());
    return s;
}

}  // namespace rs
