/*
 * Moves an item row between its fields and the record stream through the shared Fields() list, and
 * logs each row once it is read.
 */
#include "data/ItemData.h"

#include <fmt/format.h>

#include "data/RecordReader.h"
#include "data/RecordWriter.h"
#include "platform/Log.h"

namespace rs {

void ItemData::ReadFromStream(BinaryReader& reader) {
    Fields(*this, RecordReader(reader));
    // The level test saves formatting text nobody hears. The enum is cast to its stored number for
    // printing.
    if (Log::IsHeard(LogLevel::Info)) Log::Info(fmt::format("ItemData: mID {} mDispName {} mDesc {} mItemType {} mMaxUseCntPerLevel {} mCDTime {} mfParam1 {}", mID, mDispName, mDesc, static_cast<std::uint16_t>(mItemType), mMaxUseCntPerLevel, mCDTime, mfParam1));
}

void ItemData::WriteToStream(BinaryWriter& writer) const {
    Fields(*this, RecordWriter(writer));
}

}  // namespace rs
