/*
 * Both directions walk the same field list, so a task step's stored order cannot drift apart.
 */
#include "data/TaskStepData.h"

#include "data/RecordReader.h"
#include "data/RecordWriter.h"

namespace rs {

void TaskStepData::ReadFromStream(BinaryReader& reader) {
    Fields(*this, RecordReader(reader));
}

void TaskStepData::WriteToStream(BinaryWriter& writer) const {
    Fields(*this, RecordWriter(writer));
}

}  // namespace rs
