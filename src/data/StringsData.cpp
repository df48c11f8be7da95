/*
 * Reads and writes a string record by walking its single field list with opposite visitors.
 */
#include "data/StringsData.h"

#include "data/RecordReader.h"
#include "data/RecordWriter.h"

namespace rs {

void StringsData::ReadFromStream(BinaryReader& reader) {
    Fields(*this, RecordReader(reader));
}

void StringsData::WriteToStream(BinaryWriter& writer) const {
    Fields(*this, RecordWriter(writer));
}

}  // namespace rs
