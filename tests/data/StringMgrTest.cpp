#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "data/AutoLanguageText.h"
#include "data/AutoLanguageTexture.h"
#include "data/StaticDataGame.h"
#include "data/StaticDataMgr.h"
#include "data/StringMgr.h"

namespace rs {
namespace {

using test::Plain;

class StringMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        StaticDataMgr::ResetForTests();
        const auto plain = Plain()
                               .U16(1).Str("SpinName").U16(3).Str("Super Spin").Str("超级旋转").Str("超級旋轉")
                               .U16(7).Str("Tip").U16(1).Str("first")
                               .U16(3).Str("Tip").U16(1).Str("second")
                               .U16(4).Str("Empty").U16(0)
                               .U16(5).Str("tip").U16(1).Str("lower case")
                               .Bytes();
        StaticDataGame::LoadFromStream<StringsData>("Strings.bytes", MemoryStream(plain), *mHolder.mStringsDataMap);
        mMgr = std::make_unique<StaticDataMgr>();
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
    EXPECT_EQ(StringMgr::Get(std::uint16_t{1}), "Super Spin");
    EXPECT_EQ(StringMgr::Language(), StringMgr::ELanguage::English);
    EXPECT_EQ(StringMgr::Get(std::uint16_t{0}), "");  // no row 0: the empty text
    EXPECT_EQ(StringMgr::Get(std::uint16_t{999}), "");
}

TEST_F(StringMgrTest, ARowWithoutTextsGivesNoneNotTheEmptyText) {
    EXPECT_EQ(StringMgr::Get(std::uint16_t{4}), std::nullopt);
    EXPECT_EQ(StringMgr::Get("Empty"), std::nullopt);
    EXPECT_EQ(StringMgr::GetText(std::uint16_t{4}), "");
}

TEST_F(StringMgrTest, NameLookupTakesTheFirstRowInFileOrderAndMatchesCase) {
    // Row 7 stands before row 3 in the file.
    EXPECT_EQ(StringMgr::Get("Tip"), "first");
    EXPECT_EQ(StringMgr::Get("tip"), "lower case");
    EXPECT_EQ(StringMgr::Get("TIP"), "");
    EXPECT_EQ(StringMgr::Get(""), "");
}

TEST_F(StringMgrTest, IsChineseInitialisesAndIsFalse) {
    StringMgr::Reset();
    EXPECT_FALSE(StringMgr::IsChinese());
    EXPECT_EQ(StringMgr::Language(), StringMgr::ELanguage::English);
}

TEST_F(StringMgrTest, WithoutStaticDataEveryLookupIsEmpty) {
    mMgr.reset();
    ASSERT_EQ(StaticDataMgr::mInstance, nullptr);
    EXPECT_EQ(StringMgr::Get(std::uint16_t{1}), "");
    EXPECT_EQ(StringMgr::Get("SpinName"), "");
}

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
