#pragma once
// One localised text in up to three languages, indexed by StringMgr::ELanguage. File "Strings.bytes".
#include <array>
#include <optional>
#include <cstdint>
#include <string>

#include "data/BaseDataObject.h"

namespace rs {

class StringsData : public BaseDataObject {
public:
    std::string mRefName;  // name for lookups by name
    std::array<std::optional<std::string>, 3> mStrings{};  // a language beyond the stored count has no text

    void ReadFromStream(BinaryReader& reader) override;
    void WriteToStream(BinaryWriter& writer) const override;
    bool operator==(const StringsData&) const = default;

    // The stored fields in their order; reading, writing and the data tools all walk this list.
    template <class Self, class Visitor>
    static void Fields(Self& self, Visitor&& v) {
        v("mID", self.mID);
        v("mRefName", self.mRefName);
        v("mStrings", self.mStrings);
    }
};

}  // namespace rs
