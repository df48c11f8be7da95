#pragma once
// Localised texts of the string table, by id or by reference name, in the current language.
// The language is the player's choice when one is saved ("Language"), else the system's: Chinese
// for a zh locale (traditional for zh_TW, zh_HK and zh_MO), English otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

class StringMgr {
public:
    enum class ELanguage : std::uint16_t { English = 0, S_Chinese = 1, T_Chinese = 2 };

    // The row's text in the current language: none when the row carries fewer texts; the empty
    // text when there is no such row (or no static data).
    static std::optional<std::string> Get(std::uint16_t strID);
    // The first row in table order whose mRefName matches exactly (case-sensitive).
    static std::optional<std::string> Get(std::string_view refName);
    // The same with none read as the empty text, for display.
    static std::string GetText(std::uint16_t strID) { return Get(strID).value_or(std::string()); }
    static std::string GetText(std::string_view refName) { return Get(refName).value_or(std::string()); }

    static bool IsChinese();
    static ELanguage Language();
    // The player's choice, saved under kLanguageKey.
    static void SetLanguage(ELanguage language);
    // The language a locale name asks for ("zh_CN.UTF-8", "en_GB", "C", empty).
    static ELanguage LanguageForLocale(std::string_view locale);
    // The system's locale from LC_ALL, LC_MESSAGES or LANG (the first one set).
    static std::string SystemLocale();
    static constexpr std::string_view kLanguageKey = "Language";

    // Back to the uninitialised state (tests).
    static void Reset();

private:
    static void EnsureInitialized();

    static inline ELanguage mLanguage = ELanguage::English;
    static inline bool mInitialized = false;
};

}  // namespace rs
