// The menus speak the player's language: the start menu, the level page and the shop take their
// labels from the shipped string table, and all of them change when the language is chosen.
#include <cstdlib>

#include "data/DataTableTool.h"
#include "data/StaticDataMgr.h"
#include "data/StringMgr.h"
#include "menus/GUIManager.h"
#include "menus/MenusFixture.h"
#include "menus/flow/MenuScenes.h"
#include "menus/levelmap/ButtonLevelManager.h"
#include "menus/shop/PanelShopController.h"
#include "menus/start/MenuMgr.h"
#include "menus/ui/TranslatedText.h"
#include "platform/Paths.h"
#include "platform/ui/Text.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

class MenuLanguageTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        const char* src = std::getenv("REEFSPIN_SOURCE");
        const DataToolResult built =
            DataTableTool::Build(std::filesystem::path(src ? src : ".") / "content" / "tables", mAssets.Path() / "Xml");
        ASSERT_TRUE(built.ok) << built.message;
        Paths::SetAssetDir(mAssets.Path());
        StaticDataMgr::Instance().LoadData();
        World::Create("GlobalObjs").KeepAcrossScenes();
        PanelShopController::RegisterPanels();
        World::RegisterScene("Menu", [] { MenuScenes::BuildMenuScene(); });
        World::RegisterScene("Game", [] {});
        Pass(2, 3);
    }
    void TearDown() override {
        MenusTest::TearDown();
        Paths::Reset();
    }
    // The text shown by the named object, or by the first text under it.
    static std::string Shown(const std::string& name) {
        SceneObject* o = Named(name);
        const Text* t = o ? o->GetInChildren<Text>() : nullptr;
        return t ? t->text : "<no " + name + ">";
    }
    ScratchDir mAssets;
};

TEST_F(MenuLanguageTest, LabelsFollowTheChosenLanguage) {
    StringMgr::SetLanguage(StringMgr::ELanguage::English);
    World::OpenSceneNow("Menu");
    Frames(3);
    EXPECT_EQ(Shown("StartBtn"), "<b>PLAY</b>");
    EXPECT_EQ(Shown("Progress"), "Level 3   ·   6 stars   ·   0 gems");

    ASSERT_TRUE(Tap("SettingsBtn"));
    ASSERT_TRUE(Tap("LangZhBtn"));
    EXPECT_EQ(Shown("StartBtn"), "<b>开始</b>");
    EXPECT_EQ(Shown("QuitBtn"), "退出");
    EXPECT_EQ(Shown("Progress"), "第 3 关   ·   6 颗星   ·   0 颗宝石");
    ASSERT_TRUE(Tap("CloseSettingsBtn"));

    ASSERT_TRUE(Tap("StartBtn"));
    RunFor(1.6f);
    ASSERT_EQ(MenuMgr::mInstance->CurStateName(), "Level");
    // Built with the menu scene, in English, and written again when the language changed.
    EXPECT_EQ(Shown("NextZone"), "再得 18 颗星开启第 2 海域");
    EXPECT_EQ(Shown("ShopBtn"), "商店");
    EXPECT_EQ(Shown("ZoneSign"), "<b>第 1 海域</b>");
    EXPECT_EQ(ButtonLevelManager::StarsMissingText(1).find("Collect"), std::string::npos);

    ASSERT_TRUE(Tap("ShopBtn"));
    Frames(2);
    SceneObject* shop = Named(std::string(GUIManager::kShop));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Shown("CloseBtn"), "关闭");

    StringMgr::SetLanguage(StringMgr::ELanguage::English);
    TranslatedText::RefreshAll();
    EXPECT_EQ(Shown("ShopBtn"), "Shop");
    EXPECT_EQ(Shown("CloseBtn"), "Close");
    EXPECT_EQ(Shown("NextZone"), "18 more for zone 2");
}

}  // namespace
}  // namespace rs::test
