/*
 * Checks how texts are looked up by ID and by reference name, and how the language is chosen. The
 * fixture loads a small Strings table from memory and binds a manager to it, which StringMgr then
 * finds through StaticDataMgr::mInstance. Lookups tell two cases apart: an unknown row gives the
 * empty text, while a row without a text gives no value. The language tests change the environment
 * and the saved settings, which outlive a test, so they clean up after themselves.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "data/AutoLanguageText.h"
#include "data/AutoLanguageTexture.h"
#include "data/StaticDataGame.h"
#include "data/StaticDataMgr.h"
#include "data/StringMgr.h"
#include "platform/settings/Settings.h"

namespace rs {
namespace {

using test::Plain;

// The leftover global manager is dropped first, so that the fixture's own one becomes the
// instance. The manager is destroyed in TearDown while the holder still exists.
class StringMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        StaticDataMgr::ResetForTests();
        // The rows are deliberately not sorted by ID. Rows 7 and 3 share a name, row 4 has a text
        // count of 0, and row 5 differs from the shared name only in case.
        const auto plain = Plain()
                               .U16(1).Str("SpinName").U16(3).Str("Super Spin").Str("超级旋转").Str("超級旋轉")
                               .U16(7).Str("Tip").U16(1).Str("first")
                               .U16(3).Str("Tip").U16(1).Str("second")
                               .U16(4).Str("Empty").U16(0)
                               .U16(5).Str("tip").U16(1).Str("lower case")
                               .Bytes();
        StaticDataGame::LoadFromStream<StringsData>("Strings.bytes", MemoryStream(plain), *mHolder.mStringsDataMap);
        mMgr = std::make_unique<StaticDataMgr>();
        // This overload binds the tables of the given holder, so the test needs no files.
        mMgr->LoadData(mHolder);
    }
    void TearDown() override {
        mMgr.reset();
        StaticDataMgr::ResetForTests();
    }
    StaticDataGame mHolder;
    std::unique_ptr<StaticDataMgr> mMgr;
};

TEST_F(StringMgrTest, LooksUpByIdInEnglish) {
    // The explicit type selects the lookup by ID.
    EXPECT_EQ(StringMgr::Get(std::uint16_t{1}), "Super Spin");
    EXPECT_EQ(StringMgr::Language(), StringMgr::ELanguage::English);
    EXPECT_EQ(StringMgr::Get(std::uint16_t{0}), "");  // no row 0: the empty text
    EXPECT_EQ(StringMgr::Get(std::uint16_t{999}), "");
}

TEST_F(StringMgrTest, ARowWithoutTextsGivesNoneNotTheEmptyText) {
    EXPECT_EQ(StringMgr::Get(std::uint16_t{4}), std::nullopt);
    EXPECT_EQ(StringMgr::Get("Empty"), std::nullopt);
    // GetText turns the missing value into an empty string, so its callers cannot tell the two
    // cases apart.
    EXPECT_EQ(StringMgr::GetText(std::uint16_t{4}), "");
}

TEST_F(StringMgrTest, NameLookupTakesTheFirstRowInFileOrderAndMatchesCase) {
    // Row 7 stands before row 3 in the file.
    EXPECT_EQ(StringMgr::Get("Tip"), "first");
    EXPECT_EQ(StringMgr::Get("tip"), "lower case");
    // A name that matches no row gives the empty text, just like an unknown ID.
    EXPECT_EQ(StringMgr::Get("TIP"), "");
    EXPECT_EQ(StringMgr::Get(""), "");
}

TEST_F(StringMgrTest, IsChineseInitialisesAndIsFalse) {
    // An English system with no saved choice.
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    // Reset drops the language already worked out; without it the new LC_ALL would not be looked
    // at.
    StringMgr::Reset();
    EXPECT_FALSE(StringMgr::IsChinese());
    EXPECT_EQ(StringMgr::Language(), StringMgr::ELanguage::English);
    ::unsetenv("LC_ALL");
}

TEST(StringMgrLanguage, FollowsTheLocaleUntilThePlayerChooses) {
    using L = StringMgr::ELanguage;
    // A bare "zh" counts as simplified, as do CN and SG, while TW and HK are traditional. An empty
    // locale and languages without texts, such as French, fall back to English.
    const struct {
        const char* locale;
        L language;
    } cases[] = {{"zh_CN.UTF-8", L::S_Chinese}, {"zh_SG", L::S_Chinese}, {"zh", L::S_Chinese},   {"zh_TW.UTF-8", L::T_Chinese},
                 {"zh_HK", L::T_Chinese},       {"en_US.UTF-8", L::English}, {"C", L::English}, {"", L::English},
                 {"fr_FR", L::English}};
    for (const auto& c : cases) EXPECT_EQ(StringMgr::LanguageForLocale(c.locale), c.language) << c.locale;

    // A saved choice wins over the locale, so it has to be gone before the locale can be tested.
    Settings::DeleteAll();
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    StringMgr::Reset();
    EXPECT_TRUE(StringMgr::IsChinese());
    // The choice is saved and wins over the locale from then on.
    StringMgr::SetLanguage(L::English);
    // LC_ALL still says Chinese here, so after the reset only the saved choice can give English.
    StringMgr::Reset();
    EXPECT_FALSE(StringMgr::IsChinese());
    // English is stored as 0, so the default of -1 tells a saved choice from none at all.
    EXPECT_EQ(Settings::GetInt(StringMgr::kLanguageKey, -1), 0);
    ::unsetenv("LC_ALL");
    // The saved choice is removed before the reset, so that later tests start without it.
    Settings::DeleteAll();
    StringMgr::Reset();
}

TEST_F(StringMgrTest, WithoutStaticDataEveryLookupIsEmpty) {
    mMgr.reset();
    ASSERT_EQ(StaticDataMgr::mInstance, nullptr);
    // ID 1 and "SpinName" both exist in the fixture's table, so the empty results come from the
    // missing manager alone.
    EXPECT_EQ(StringMgr::Get(std::uint16_t{1}), "");
    EXPECT_EQ(StringMgr::Get("SpinName"), "");
}

// The Chinese values are set beside the English ones, so a wrong choice would show up as a
// different string.
TEST(AutoLanguage, ComponentsUseTheEnglishSettings) {
    AutoLanguageText text;
    text.textCN = "开始";
    text.textEN = "Start";
    EXPECT_EQ(text.ResolveText(), "Start");
    AutoLanguageTexture tex;
    tex.spriteCN = "UI/BtnCn";
    tex.spriteEN = "UI/BtnEn";
    tex.spritePressedEN = "UI/BtnEnDown";
    tex.spriteHilightedEN = "UI/BtnEnHi";
    tex.spriteDisabledEN = "UI/BtnEnOff";
    const auto p = tex.Resolve();
    EXPECT_EQ(p.normal, "UI/BtnEn");
    EXPECT_EQ(p.pressed, "UI/BtnEnDown");
    EXPECT_EQ(p.highlighted, "UI/BtnEnHi");
    EXPECT_EQ(p.disabled, "UI/BtnEnOff");
}

}  // namespace
}  // namespace rs
