/*
 * Loads and stores a level row by handing Fields() a record reader or writer, so the stored order
 * is defined once.
 */
#include "data/LevelData.h"

#include <fmt/format.h>

#include "data/RecordReader.h"
#include "data/RecordWriter.h"
#include "platform/Log.h"

namespace rs {

void LevelData::ReadFromStream(BinaryReader& reader) {
    Fields(*this, RecordReader(reader));
    // Reached only after the full record is read; an exception from an over-long star array skips
    // it. The star ratios and map name are not in the line.
    if (Log::IsHeard(LogLevel::Info)) Log::Info(fmt::format("LevelData: mID {} mRotateSpeedRatio {} mShootBallCount {} mBallColorCount {} mAddBallCount {}", mID, mRotateSpeedRatio, mShootBallCount, mBallColorCount, mAddBallCount));
}

void LevelData::WriteToStream(BinaryWriter& writer) const {
    Fields(*this, RecordWriter(writer));
}

}  // namespace rs
