/*
 * Passes a reader or writer to Fields(), which fixes the order of a lock row's stored values.
 */
#include "data/LockData.h"

#include "data/RecordReader.h"
#include "data/RecordWriter.h"

namespace rs {

void LockData::ReadFromStream(BinaryReader& reader) {
    Fields(*this, RecordReader(reader));
}

void LockData::WriteToStream(BinaryWriter& writer) const {
    Fields(*this, RecordWriter(writer));
}

}  // namespace rs
