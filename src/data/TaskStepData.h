#pragma once
// One step (page) of a timed task; the steps of a task share mTaskName and stand in order. File "TaskStep.bytes".
#include <array>
#include <cstdint>
#include <string>

#include "data/BaseDataObject.h"

namespace rs {

class TaskStepData : public BaseDataObject {
public:
    std::string mTaskName;
    std::string mTriggerEventName;  // event that makes the task available
    std::string mTriggerEventParam;
    std::string mPageName;  // page of the task panel for this step
    std::uint16_t mDispText = 0;  // string id of the page text
    std::string mDisplayImage;  // not used
    std::int32_t mTimeLimit = 0;  // minutes; 0 or less is no limit
    std::string mFinishEventName;
    std::string mFinishEventParam;
    std::string mProgressType;
    std::array<std::uint16_t, 2> mAwardItemID{};
    std::array<std::int32_t, 2> mAwardItemCount{};  // index for index with mAwardItemID

    void ReadFromStream(BinaryReader& reader) override;
    void WriteToStream(BinaryWriter& writer) const override;
    bool operator==(const TaskStepData&) const = default;

    // The stored fields in their order; reading, writing and the data tools all walk this list.
    template <class Self, class Visitor>
    static void Fields(Self& self, Visitor&& v) {
        v("mID", self.mID);
        v("mTaskName", self.mTaskName);
        v("mTriggerEventName", self.mTriggerEventName);
        v("mTriggerEventParam", self.mTriggerEventParam);
        v("mPageName", self.mPageName);
        v("mDispText", self.mDispText);
        v("mDisplayImage", self.mDisplayImage);
        v("mTimeLimit", self.mTimeLimit);
        v("mFinishEventName", self.mFinishEventName);
        v("mFinishEventParam", self.mFinishEventParam);
        v("mProgressType", self.mProgressType);
        v("mAwardItemID", self.mAwardItemID);
        v("mAwardItemCount", self.mAwardItemCount);
    }
};

}  // namespace rs
