#pragma once
// Localised texts of the string table, by id or by reference name, in the current language.
// The language is fixed to English; the Chinese versions travel with the data.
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

    // Back to the uninitialised state (tests).
    static void Reset();

private:
    static void EnsureInitialized();

    static inline ELanguage mLanguage = ELanguage::English;
    static inline bool mInitialized = false;
};

}  // namespace rs
