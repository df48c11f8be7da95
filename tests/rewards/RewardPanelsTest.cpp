// The daily login panel and the gem shop, headless: opened through GUIManager by name, pressed
// by their script names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "menus/Context.h"
#include "menus/GUIManager.h"
#include "menus/daily/PanelDailyLoginController.h"
#include "menus/shop/PanelShopController.h"
#include "menus/shop/ShopParts.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "progress/DailyLogin.h"
#include "progress/GlobalData.h"
#include "progress/ItemMgr.h"
#include "progress/ShopOffers.h"
#include "progress/ProgressFixture.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

using R = GameEnums::Reward;

// Opens the daily login panel and the gem shop over known rewards and prices, presses their
// buttons and compares the balance, stock and texts with what those numbers predict. SetUp
// installs the reward days and offers and loads items and saved progress before it registers the
// panels. A purchase goes from the buy button through the price check to the gem balance and the
// item stock, and ends in a popup. The last test needs none of this and reads offer files
// directly.
class RewardPanelsTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        std::vector<DailyLoginDay> days;
        // Each day pays a different amount, 10 for the first and 20 for the second, so a claim for
        // the wrong day would show in the balance.
        for (int i = 0; i < 7; ++i) days.push_back({"Day " + std::to_string(i + 1), {{R::GEM, 10 * (i + 1)}}});
        DailyLogin::SetDays(days);
        // The two offers differ in their flag as well as in price: the first ends in the reward
        // popup, the second in a plain note.
        ShopOffers::Set({{"spin_3", true, 50, {R::SPIN, 3}}, {"spin_10", false, 150, {R::SPIN, 10}}});
        items = &World::Create("Items").Add<ItemMgr>();
        items->LoadItemData();
        World::Create("GlobalObjs").Add<GlobalData>().Load();
        PanelShopController::RegisterPanels();
    }
    static Button& Btn(const char* name) {
        SceneObject* o = World::Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->Get<Button>();
    }
    // Works only for a button with a child named "Label" that holds a Text.
    static std::string Label(Button& b) { return b.Object().FindChild("Label")->Get<Text>()->text; }
    static void PressEscape() {
        Input::KeyDown("Escape");
        FrameLoop::RunFrames(1);
        Input::KeyUp("Escape");
        Input::BeginFrame();
    }
    int Spins() const { return items->GetItemCnt(ItemMgr::SpinItemID); }
    ItemMgr* items = nullptr;
};

TEST_F(RewardPanelsTest, DailyPanelClaimsOnceAndShowsTheMarks) {
    PanelDailyLoginController* panel = PanelDailyLoginController::Open();
    ASSERT_NE(panel, nullptr);
    // Stops the test here if days are missing, because the entries are indexed below.
    ASSERT_EQ(panel->buttonDailyLogins.size(), 7u);
    Button& claim = Btn("ClaimBtn");
    EXPECT_TRUE(claim.interactable);
    EXPECT_EQ(Label(claim), "Claim");
    EXPECT_TRUE(panel->buttonDailyLogins[0]->objectHighLight->ActiveSelf());
    EXPECT_EQ(panel->buttonDailyLogins[0]->rewardUIs[0].textAmount->text, "x10");

    claim.Click();
    // The first click must disable the claim at once, otherwise the balance would be 20.
    claim.Click();  // a double tap
    EXPECT_EQ(GlobalData::sGem, 10);
    EXPECT_FALSE(claim.interactable);
    EXPECT_TRUE(panel->buttonDailyLogins[0]->objectClaimed->ActiveSelf());

    Btn("CloseBtn").Click();
    EXPECT_FALSE(panel->Object().ActiveSelf());
    PanelDailyLoginController::Open();
    // The reference taken before closing is still used, which works because closing hides the
    // panel and reopening shows the same one.
    EXPECT_EQ(Label(claim), "Claimed");
    EXPECT_FALSE(claim.interactable);
    EXPECT_TRUE(panel->buttonDailyLogins[0]->objectHighLight->ActiveSelf());  // the day just claimed
    // The next-day mark moves to the second entry, but the highlight stays on the first until that
    // day comes.
    EXPECT_TRUE(panel->buttonDailyLogins[1]->objectNextDay->ActiveSelf());
    EXPECT_FALSE(panel->buttonDailyLogins[1]->objectHighLight->ActiveSelf());
    PressEscape();
    EXPECT_FALSE(panel->Object().ActiveSelf());
    EXPECT_EQ(GlobalData::sGem, 10);
}

TEST_F(RewardPanelsTest, ShopExactPriceOneShortAndTheRewardPopup) {
    GUIManager::Shop()->ShowPowerShop();
    SceneObject* counter = World::Find("ShopGems");
    ASSERT_NE(counter, nullptr);
    Text* shown = counter->Get<PanelCurrencyController>()->textGem;

    // One gem short: the popup explains, nothing changes.
    GlobalData::AddGem(49);
    // Spins are compared with this starting stock, so the test does not depend on how many a new
    // player owns.
    const int spins = Spins();
    EXPECT_EQ(shown->text, "49");
    Btn("Buy_spin_3").Click();
    ASSERT_NE(MessagePopup::Current(), nullptr);
    EXPECT_EQ(MessagePopup::Current()->Title(), "Not enough gems!");
    EXPECT_EQ(GlobalData::sGem, 49);
    EXPECT_EQ(Spins(), spins);
    MessagePopup::Current()->Confirm();  // "Go to Shop": the gem section
    FrameLoop::RunFrames(20);
    auto* shop = GUIManager::Shop();
    EXPECT_EQ(shop->mSection, ShopPanel::Section::Gems);
    // The layout fields read below belong to the concrete controller, so the shop pointer is cast
    // down and checked first.
    auto* controller = dynamic_cast<PanelShopController*>(shop);
    ASSERT_NE(controller, nullptr);
    const float gemY = controller->panelGem->Get<UiRect>()->anchoredPosition.y;
    // The content moves up by the section's depth less the margin: with gemY at -300 and an offset
    // of 20 it would stand at 280.
    EXPECT_FLOAT_EQ(controller->content->Get<UiRect>()->anchoredPosition.y, -gemY - controller->offset);

    // Exactly the price: bought, 0 left, three spins, one filled display, the analytics event.
    GlobalData::AddGem(1);
    // 49 + 1 equals the price of 50, which shows that an exact balance is enough.
    Btn("Buy_spin_3").Click();
    EXPECT_EQ(GlobalData::sGem, 0);
    EXPECT_EQ(shown->text, "0");
    EXPECT_EQ(Spins(), spins + 3);
    ConfirmRewardPopup* popup = ConfirmRewardPopup::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Object().ActiveSelf());
    EXPECT_TRUE(popup->panelReward[0]->ActiveSelf());
    // The offer holds one reward, so the second display must be switched off and not left empty on
    // screen.
    EXPECT_FALSE(popup->panelReward[1]->ActiveSelf());
    EXPECT_EQ(popup->rewardUIs[0].textAmount->text, "x3");
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().name, "buyitem");
    // The new balance must already be saved when the purchase ends; the default of -1 keeps a
    // missing key from passing as 0.
    EXPECT_EQ(Settings::GetInt("Gem", -1), 0);
    Btn("ConfirmBtn").Click();
    EXPECT_FALSE(popup->Object().ActiveSelf());

    // A plain offer thanks with a note.
    GlobalData::AddGem(150);
    Btn("Buy_spin_10").Click();
    ASSERT_NE(MessagePopup::Current(), nullptr);
    EXPECT_EQ(MessagePopup::Current()->Title(), "Thank you");
    EXPECT_EQ(MessagePopup::Current()->Message(), "Your purchase was successful!");
    // 3 spins from the first offer and 10 from this one.
    EXPECT_EQ(Spins(), spins + 13);
    MessagePopup::Current()->Close();
    // Lets the closed note go before the shop's own close button is pressed.
    FrameLoop::RunFrames(2);

    Btn("CloseBtn").Click();
    EXPECT_FALSE(shop->Object().ActiveSelf());
    GUIManager::Shop()->ShowShop();
    PressEscape();
    EXPECT_FALSE(shop->Object().ActiveSelf());
}

TEST_F(RewardPanelsTest, NoItemStockTakesNoGems) {
    // 100 gems cover the price of 50, so a shortage cannot be why the purchase is refused.
    GlobalData::AddGem(100);
    GUIManager::Shop()->ShowPowerShop();
    // The stock is removed while the shop is open: a purchase that cannot deliver must leave the
    // balance alone. The items pointer is dead from here on, so Spins() must not be called in this
    // test.
    World::DestroyImmediate(items->Object());
    Btn("Buy_spin_3").Click();
    EXPECT_EQ(GlobalData::sGem, 100);
}

TEST(ShopOffersFile, BadOffersAreRefusedWhenTheyLoad) {
    ScratchDir dir;
    // Wraps the offers in a whole file, loads it and returns "ok" or the error text. None of the
    // words searched for below occur in "ok", so a bad offer that loads fails its check as well.
    auto read = [&](const std::string& offer) {
        // The stream is a temporary, so the file is closed and written out by the end of this
        // statement, before ReadFile opens it; each call replaces the previous content.
        std::ofstream(dir / "ShopOffers.json") << R"({"offers": [)" + offer + "]}";
        std::string error;
        return ShopOffers::ReadFile(dir / "ShopOffers.json", error) ? std::string("ok") : error;
    };
    const char* good = R"({"pack_name": "a", "price": 5, "reward": {"type": "SPIN", "amount": 1}})";
    EXPECT_EQ(read(good), "ok");
    EXPECT_NE(read(R"({"pack_name": "a", "price": 0, "reward": {"type": "SPIN", "amount": 1}})").find("price"), std::string::npos);
    // The message must also name the pack, so that the faulty entry can be found in a long file.
    EXPECT_NE(read(R"({"pack_name": "a", "price": -5, "reward": {"type": "SPIN", "amount": 1}})").find("(a)"), std::string::npos);
    EXPECT_NE(read(R"({"pack_name": "a", "price": 1.5, "reward": {"type": "SPIN", "amount": 1}})").find("price"), std::string::npos);
    // Each copy is valid alone; the repeated pack name is what gets refused.
    EXPECT_NE(read(std::string(good) + "," + good).find("twice"), std::string::npos);
    EXPECT_NE(read(R"({"pack_name": "a b", "price": 5, "reward": {"type": "SPIN", "amount": 1}})").find("pack_name"), std::string::npos);
    EXPECT_NE(read(R"({"pack_name": "a", "price": 5, "reward": {"type": "SPIN", "amount": -1}})").find("amount"), std::string::npos);
    std::string error;
    // REEFSPIN_SOURCE must be set to the folder that holds content/, since the offers file of the
    // game itself is loaded from there.
    auto shipped = ShopOffers::ReadFile(std::filesystem::path(std::getenv("REEFSPIN_SOURCE")) / "content/data/ShopOffers.json", error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_FALSE(shipped->empty());
}

}  // namespace
}  // namespace rs::test
