#pragma once
// One row per tutorial guide, asked for by its unique name. File "Guide.bytes".
#include <cstdint>
#include <string>

#include "data/BaseDataObject.h"

namespace rs {

class GuideData : public BaseDataObject {
public:
    std::string mGuideName;  // unique name the game asks for
    std::string mNextGuideName;  // guide shown when this one closes; empty for none
    std::uint16_t mDesc = 0;  // string id of the text
    bool mShowOnlyOnce = false;  // never shown again once closed

    void ReadFromStream(BinaryReader& reader) override;
    void WriteToStream(BinaryWriter& writer) const override;
    bool operator==(const GuideData&) const = default;

    // The stored fields in their order; reading, writing and the data tools all walk this list.
    template <class Self, class Visitor>
    static void Fields(Self& self, Visitor&& v) {
        v("mID", self.mID);
        v("mGuideName", self.mGuideName);
        v("mNextGuideName", self.mNextGuideName);
        v("mDesc", self.mDesc);
        v("mShowOnlyOnce", self.mShowOnlyOnce);
    }
};

}  // namespace rs
