/*
 * Encodes primitive values onto an output stream that is either borrowed from the caller, who must
 * keep it alive, or owned by the writer.
 */
#pragma once
// Little-endian binary writer, the exact inverse of BinaryReader.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string_view>

namespace rs {

class BinaryWriter {
public:
    explicit BinaryWriter(std::ostream& out) : mOut(&out) {}
    explicit BinaryWriter(std::unique_ptr<std::ostream> owned) : mOwned(std::move(owned)), mOut(mOwned.get()) {}

    void WriteByte(std::uint8_t value);
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteUInt16(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void WriteSingle(float value);
    void Write7BitEncodedInt(std::int32_t value);
    void WriteString(std::string_view value);

    // False once a write has failed.
    bool Good() const { return mOut->good(); }
    void Flush() { mOut->flush(); }

private:
    // Declared before mOut because members initialise in declaration order and mOut takes its
    // pointer from it.
    std::unique_ptr<std::ostream> mOwned;
    std::ostream* mOut;
};

}  // namespace rs
