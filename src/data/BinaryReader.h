#pragma once
// Little-endian binary reader over a plain data stream: 16/32-bit integers, IEEE singles,
// one-byte booleans and UTF-8 strings with a 7-bit-group length prefix.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crypto/MemoryStream.h"

namespace rs {

class BinaryReader {
public:
    explicit BinaryReader(MemoryStream stream) : mStream(std::move(stream)) {}

    // Each read throws EndOfStreamError when the stream holds too few bytes.
    std::uint8_t ReadByte();
    bool ReadBoolean();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    float ReadSingle();
    // DataFormatError for a prefix longer than five bytes; DataIOError for a negative length.
    std::string ReadString();
    std::int32_t Read7BitEncodedInt();

    // The field being read, named in error texts.
    void SetField(std::string_view name) { mField = name; }
    std::string_view Field() const { return mField; }

    std::size_t Position() const { return mStream.Position(); }
    std::size_t Remaining() const { return mStream.Remaining(); }
    void Close() { mStream = MemoryStream(); }

private:
    void ReadExactly(std::uint8_t* out, std::size_t n);
    [[noreturn]] void EndOfStream(const std::string& what) const;

    MemoryStream mStream;
    std::string_view mField;
};

}  // namespace rs
