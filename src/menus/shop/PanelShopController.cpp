/*
 * Builds the shop panel and moves its content to the section asked for. Build stacks an item
 * section, with one row per entry of ShopOffers, over a gem section in a single scrolled content,
 * whose height is summed up beforehand from header and row heights. Rows are laid out by negative
 * offsets from the top of their section. Opening a section stores a target position, and a short
 * routine applies it after a delay. Buying is left to the row components, the gem count to the
 * currency box.
 */
#include "menus/shop/PanelShopController.h"

#include "menus/Context.h"
#include "menus/RewardLooks.h"
#include "menus/daily/PanelDailyLoginController.h"
#include "menus/shop/ShopParts.h"
#include "menus/ui/TranslatedText.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"
#include "progress/GlobalData.h"
#include "progress/ShopOffers.h"

namespace rs {
namespace {

constexpr Color kGold = Color::Rgb255(255, 206, 84);
constexpr Color kRow = Color::Rgb255(30, 84, 140);
constexpr float kRowHeight = 130.0f;
constexpr float kHeader = 70.0f;
constexpr float kWidth = 600.0f;

// Anchor and pivot both sit at the top centre, so y = 0 touches the parent's upper edge and lower
// rows take negative values.
RectLayout Top(float y, Vec2 size) { return RectLayout::At({0.5f, 1.0f}, {0.5f, 1.0f}, {0, y}, size); }

// The reward's name in the string table and in English.
std::pair<const char*, const char*> RewardName(const RewardDetail& r) {
    switch (r.type) {
    // Only an amount of exactly 1 takes the singular.
    case GameEnums::Reward::SPIN: return r.amount == 1 ? std::pair{"Shop-Spin", "Spin"} : std::pair{"Shop-Spins", "Spins"};
    case GameEnums::Reward::LASER: return r.amount == 1 ? std::pair{"Shop-Laser", "Laser"} : std::pair{"Shop-Lasers", "Lasers"};
    // Any type other than spin and laser is named as gems.
    default: return {"Shop-Gems", "Gems"};
    }
}

// One offer row: the reward's picture and amount, its name, and the buy button with the price.
PanelItemBuyGemController& BuildOffer(SceneObject& section, const ShopOffer& offer, float y) {
    SceneObject& row = UiFactory::CreatePanel("Offer_" + offer.packName, section, Top(y, {kWidth, kRowHeight - 12}), kRow);
    // The offer's power flag picks the component, which decides what follows a purchase; the rest
    // of the row is filled through the base type. The panel is 12 units lower than the row height,
    // which leaves the gap between rows.
    PanelItemBuyGemController& c = offer.power ? row.Add<PanelItemPowerController>() : row.Add<PanelItemBuyGemController>();
    c.priceGem = offer.priceGem;
    c.rewardDetail = offer.reward;
    c.packName = offer.packName;
    SceneObject& icon = UiFactory::CreateObject("Icon", row, RectLayout::At({0, 0.5f}, {0, 0.5f}, {14, 0}, {96, 96}));
    icon.Add<Image>().preserveAspect = true;
    c.rewardUI.imageReward = &icon;
    c.rewardUI.textAmount = UiFactory::CreateText("Amount", row, RectLayout::At({0, 0.5f}, {0, 0.5f}, {120, 14}, {200, 50}), "",
                                                  38, kGold, TextAlign::MiddleLeft).Get<Text>();
    const auto [nameRef, name] = RewardName(offer.reward);
    Translate(UiFactory::CreateText("Name", row, RectLayout::At({0, 0.5f}, {0, 0.5f}, {120, -28}, {220, 40}), "", 28, Color::White(),
                                    TextAlign::MiddleLeft),
              nameRef, name);
    // The callback refers to the component on this same row, so the row must outlive the button's
    // clicks.
    c.buttonBuy = &RewardLooks::CreateButton("Buy_" + offer.packName, row,
                                             RectLayout::At({1, 0.5f}, {1, 0.5f}, {-16, 0}, {190, 86}), "",
                                             [&c] { c.OnClickBuy(); });
    SceneObject& gem = UiFactory::CreateObject("Gem", c.buttonBuy->Object(), RectLayout::At({0, 0.5f}, {0, 0.5f}, {14, 0}, {44, 44}));
    gem.Add<Image>().SetSprite("UI/IconGem");
    c.textPrice = UiFactory::CreateText("Price", c.buttonBuy->Object(), RectLayout::At({0, 0.5f}, {0, 0.5f}, {64, 0}, {110, 60}),
                                        "", 36).Get<Text>();
    // Comes last, because Refresh writes into the price, amount and picture set above and skips
    // those that are still null.
    c.Refresh();
    return c;
}

}  // namespace

void PanelShopController::RegisterPanels() {
    // Hands over the builder functions under their panel names; ConfirmRewardPopup::Instance finds
    // its popup by the name registered here.
    GUIManager::RegisterPanel(std::string(GUIManager::kShop), Build);
    PanelDailyLoginController::Register();
    GUIManager::RegisterPanel(std::string(ConfirmRewardPopup::kName), ConfirmRewardPopup::Build);
}

SceneObject& PanelShopController::Build() {
    SceneObject& canvas = UiFactory::CreateCanvas(std::string(GUIManager::kShop), 900);
    UiFactory::CreatePanel("Dim", canvas, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 170));
    SceneObject& box = UiFactory::CreatePanel("Box", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {660, 1080}),
                                              Color::Rgb255(16, 48, 92));
    // The title on the left, the gem box on the right: they never meet.
    Translate(UiFactory::CreateText("Title", box, RectLayout::At({0.5f, 1.0f}, {0.5f, 1.0f}, {-150, -20}, {300, 70}), "", 56, kGold),
              "Shop-Title", "SHOP");
    // The title covers -300 to 0 from the box's middle, and the gem box, 230 wide around 180,
    // covers 65 to 295.
    PanelCurrencyController::Create(box, "ShopGems", 180, -24);
    auto& shop = canvas.Add<PanelShopController>();

    SceneObject& view = UiFactory::CreateObject("ShopScroll", box, RectLayout::Stretch(20, 140, 20, 110));
    view.Add<ScrollView>();
    const auto& offers = ShopOffers::All();
    // Four offers would give 70 + 4 x 130 = 590.
    const float powerHeight = kHeader + kRowHeight * static_cast<float>(offers.size());
    // Asked once while building: the answer fixes both the height of the gem section and whether
    // the video row exists, so the two agree. With the row the section is 460 high, without it
    // 330.
    const bool video = AdServices::Installed();
    const float gemHeight = kHeader + kRowHeight * (video ? 3 : 2);
    // The extra 20 is the gap between the sections, which the gem section's own offset uses as
    // well. With four offers and the video row the content is 590 + 460 + 20 = 1070 high.
    SceneObject& content = UiFactory::CreateObject("Content", view, Top(0, {kWidth, powerHeight + gemHeight + 20}));
    shop.content = &content;

    SceneObject& power = UiFactory::CreateObject("PanelPower", content, Top(0, {kWidth, powerHeight}));
    shop.panelPower = &power;
    Translate(UiFactory::CreateText("Header", power, Top(0, {kWidth, kHeader}), "", 40, kGold), "Shop-Items", "ITEMS");
    // The first row starts under the header at -70, the second at -200. The offers vector keeps
    // the order of ShopOffers.
    for (std::size_t i = 0; i < offers.size(); ++i)
        shop.offers.push_back(&BuildOffer(power, offers[i], -kHeader - kRowHeight * static_cast<float>(i)));

    SceneObject& gems = UiFactory::CreateObject("PanelGem", content, Top(-powerHeight - 20, {kWidth, gemHeight}));
    shop.panelGem = &gems;
    Translate(UiFactory::CreateText("Header", gems, Top(0, {kWidth, kHeader}), "", 40, kGold), "Shop-GetGems", "GET GEMS");
    SceneObject& daily = UiFactory::CreatePanel("DailyRow", gems, Top(-kHeader, {kWidth, kRowHeight - 12}), kRow);
    Translate(UiFactory::CreateText("Text", daily, RectLayout::At({0, 0.5f}, {0, 0.5f}, {20, 0}, {360, 100}), "", 30, Color::White(),
                                    TextAlign::MiddleLeft),
              "Shop-DailyText", "Claim a daily reward\nevery day");
    Translate(RewardLooks::CreateButton("ShopDailyBtn", daily, RectLayout::At({1, 0.5f}, {1, 0.5f}, {-16, 0}, {190, 86}), " ",
                                        [] { PanelDailyLoginController::Open(); })
                  .Object(),
              "Menu-Daily", "Daily");
    SceneObject& more = UiFactory::CreatePanel("LevelsRow", gems, Top(-kHeader - kRowHeight, {kWidth, kRowHeight - 12}), kRow);
    Translate(UiFactory::CreateText("Text", more, RectLayout::Stretch(20, 0, 20, 0), "", 30, Color::White(), TextAlign::MiddleLeft),
              "Shop-MoreGems", "Tasks and level awards pay gems too");

    if (video) {
        SceneObject& row = UiFactory::CreatePanel("VideoRow", gems, Top(-kHeader - kRowHeight * 2, {kWidth, kRowHeight - 12}), kRow);
        Translate(UiFactory::CreateText("Text", row, RectLayout::At({0, 0.5f}, {0, 0.5f}, {20, 0}, {360, 100}), "", 30, Color::White(),
                                        TextAlign::MiddleLeft),
                  "Shop-Video", "Watch a video for {0} gems", {std::to_string(kVideoGems)});
        Translate(RewardLooks::CreateButton(kWatchVideoBtn, row, RectLayout::At({1, 0.5f}, {1, 0.5f}, {-16, 0}, {190, 86}), " ",
                                            [] { WatchVideoForGems(); })
                      .Object(),
                  "Shop-Watch", "Watch");
    }

    shop.buttonClose = &RewardLooks::CreateButton("CloseBtn", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 30}, {240, 90}), " ",
                                                  [&shop] { shop.OnClickClose(); });
    Translate(shop.buttonClose->Object(), "Menu-Close", "Close");
    // Escape and the close button run the same method, so both ways out behave alike.
    canvas.Add<EscapeCloses>().onClose = [&shop] { shop.OnClickClose(); };
    // Hidden once everything is wired; the builder returns the panel without showing it.
    canvas.SetActive(false);
    return canvas;
}

void PanelShopController::WatchVideoForGems() {
    // The gems are added inside the callback handed to the advert call, not on the click itself.
    Context::ShowVideoAds("shop_gems", [] { GlobalData::AddReward(RewardDetail(GameEnums::Reward::GEM, kVideoGems)); }, {});
}

void PanelShopController::Open(Section section) {
    // The base class's part runs before the scroll is started.
    ShopPanel::Open(section);
    switch (section) {
    case Section::Top: GoToPosition({0, 0}); break;
    case Section::Items:
        if (panelPower) GoToPosition({0, -panelPower->Get<UiRect>()->anchoredPosition.y - offset});
        break;
    case Section::Gems:
        // The section's y is negative and the content moves up by a positive one, hence the sign
        // change. With four offers the section sits at -610, so the content goes to 610 - 20 = 590
        // and the header keeps 20 units of room above it.
        if (panelGem) GoToPosition({0, -panelGem->Get<UiRect>()->anchoredPosition.y - offset});
        break;
    }
}

void PanelShopController::GoToPosition(Vec2 position) {
    // Kept in the member instead of passed to the routine: if a second call comes within the
    // delay, both routines apply the latest target.
    rectPosition = position;
    // The object comes in as a parameter, not a capture, because a coroutine's frame copies its
    // parameters while captures stay in the lambda, which is gone once this method returns and the
    // routine is still waiting.
    auto go = [](PanelShopController* self) -> Routine {
        co_await WaitSeconds(kScrollDelay);
        if (self->content)
            if (auto* rect = self->content->Get<UiRect>()) rect->anchoredPosition = self->rectPosition;
    };
    StartRoutine(Object(), go(this));
}

void PanelShopController::OnClickClose() { Object().SetActive(false); }

}  // namespace rs
