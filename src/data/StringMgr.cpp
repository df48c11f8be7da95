/*
 * Looks up texts in the string table, by id or by a scan over reference names, and picks the one
 * for the current language. The getters settle the language on first use, from the saved setting
 * or else the locale, and keep it in static state. They read through StaticDataMgr::mInstance and
 * never create a manager, so a lookup without one yields the empty text.
 */
#include "data/StringMgr.h"

#include <cstdlib>

#include "data/StaticDataMgr.h"
#include "platform/settings/Settings.h"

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
    mInitialized = true;
    const int saved = Settings::GetInt(kLanguageKey, -1);
    // The default of -1 lies outside the range, so an unsaved setting falls through to the locale,
    // as does a stored 3; a stored 2 selects T_Chinese.
    if (saved >= 0 && saved <= static_cast<int>(ELanguage::T_Chinese)) {
        mLanguage = static_cast<ELanguage>(saved);
        return;
    }
    mLanguage = LanguageForLocale(SystemLocale());
}

std::string StringMgr::SystemLocale() {
    // A variable that is set but empty is passed over: with LC_ALL="" and LANG="zh_TW.UTF-8" the
    // result is "zh_TW.UTF-8".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

StringMgr::ELanguage StringMgr::LanguageForLocale(std::string_view locale) {
    if (!locale.starts_with("zh")) return ELanguage::English;
    // Prefixes are compared so that a suffix does no harm: "zh_TW.UTF-8" is traditional, while
    // "zh_CN.UTF-8" matches none of these and becomes simplified.
    for (std::string_view traditional : {"zh_TW", "zh_HK", "zh_MO", "zh-TW", "zh-HK", "zh_Hant"})
        if (locale.starts_with(traditional)) return ELanguage::T_Chinese;
    return ELanguage::S_Chinese;
}

void StringMgr::SetLanguage(ELanguage language) {
    mLanguage = language;
    // Without this, the first later getter would run the initialisation and work the language out
    // again.
    mInitialized = true;
    Settings::SetInt(kLanguageKey, static_cast<int>(language));
    Settings::Flush();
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
    // This walks the rows one by one, so its cost grows with the table; the overload by id uses
    // the table's own lookup.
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
