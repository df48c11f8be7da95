#pragma once
// A row of a static data table: an id and the fields it reads from the plain record stream.
#include <cstdint>

namespace rs {

class BinaryReader;
class BinaryWriter;

class BaseDataObject {
public:
    virtual ~BaseDataObject() = default;
    // Reads the fields in their stored order; a shortage of data or an over-long array throws.
    virtual void ReadFromStream(BinaryReader& reader) = 0;
    // The authoring side: writes the same fields in the same order (arrays at full capacity).
    virtual void WriteToStream(BinaryWriter& writer) const = 0;
    bool operator==(const BaseDataObject&) const = default;

    std::uint16_t mID = 0;
};

}  // namespace rs
