/*
 * Reads and writes a guide row by walking the one field list in Fields(), so both directions share
 * the same order.
 */
#include "data/GuideData.h"

#include "data/RecordReader.h"
#include "data/RecordWriter.h"

namespace rs {

void GuideData::ReadFromStream(BinaryReader& reader) {
    Fields(*this, RecordReader(reader));
}

void GuideData::WriteToStream(BinaryWriter& writer) const {
    Fields(*this, RecordWriter(writer));
}

}  // namespace rs
