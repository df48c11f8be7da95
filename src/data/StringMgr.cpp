#include "data/StringMgr.h"

#include "data/StaticDataMgr.h"

namespace rs {
namespace {

std::optional<std::string> TextOf(const StringsData& row, StringMgr::ELanguage language) {
    const auto index = static_cast<std::size_t>(language);
    if (index >= row.mStrings.size()) return std::nullopt;
    return row.mStrings[index];
}

}  // namespace

void StringMgr::EnsureInitialized() {
    if (mInitialized) return;
    mLanguage = ELanguage::English;
    mInitialized = true;
}

std::optional<std::string> StringMgr::Get(std::uint16_t strID) {
    EnsureInitialized();
    if (StaticDataMgr::mInstance == nullptr) return std::string();
    const StringsData* row = StaticDataMgr::mInstance->GetStringsData(strID);
    if (row == nullptr) return std::string();
    return TextOf(*row, mLanguage);
}

std::optional<std::string> StringMgr::Get(std::string_view refName) {
    EnsureInitialized();
    if (StaticDataMgr::mInstance == nullptr) return std::string();
    for (const StringsData& row : *StaticDataMgr::mInstance->mStringsDataMap) {
        if (row.mRefName == refName) return TextOf(row, mLanguage);
    }
    return std::string();
}

bool StringMgr::IsChinese() {
    EnsureInitialized();
    return mLanguage == ELanguage::S_Chinese || mLanguage == ELanguage::T_Chinese;
}

StringMgr::ELanguage StringMgr::Language() {
    EnsureInitialized();
    return mLanguage;
}

void StringMgr::Reset() {
    mLanguage = ELanguage::English;
    mInitialized = false;
}

}  // namespace rs
