/*
 * Builds the interface of a level in code and wires it to the game objects that drive it.
 * InstallLevelInterface registers a scene listener, and each load of the "Game" scene then runs
 * BuildLevelInterface, which puts the bars and item buttons on one canvas and the result panels on
 * another. Most parts are created first and then handed over as pointers to GS_Result, GS_Game,
 * FishMgr and the components made here, so creation order matters throughout. Button callbacks
 * capture those objects by reference, which means they must live as long as the buttons do.
 * Pictures are optional: where a sprite is not found, a coloured plate and, on buttons, a text
 * label stand in.
 */
#include "play/ui/LevelInterface.h"

#include "audio/SoundMgr.h"
#include "board/FishMgr.h"
#include "menus/Context.h"
#include "menus/GUIManager.h"
#include "menus/GameMenuBtn.h"
#include "menus/ScreenSwitchBlackout.h"
#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "play/GS_Game.h"
#include "play/GS_Result.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "play/ui/GameResultAwardItemPanel.h"
#include "play/ui/GuideOverlay.h"
#include "play/ui/ItemBtn.h"
#include "play/ui/KeyHints.h"
#include "play/ui/ScoreBar.h"
#include "play/ui/TipOf3Stars.h"
#include "play/ui/UiWorld.h"
#include "play/ui/UseItemTip.h"

namespace rs {
namespace {

constexpr Color kBar = Color::Rgb255(10, 40, 80, 210);
constexpr Color kButton = Color::Rgb255(40, 150, 220);
constexpr Color kGreen = Color::Rgb255(60, 180, 90);
constexpr Color kGold = Color::Rgb255(255, 210, 70);
// Counts presses of the share button; it outlives the scene and goes back to 0 only in
// ResetLevelInterfaceStatics.
int gShareCount = 0;

// Pins the rectangle by its centre, so pos is the centre's offset from the anchor. ShopBtn at x 70
// with width 96 therefore covers 22 to 118 from the left edge of its bar, and ShareBtn at 176
// covers 128 to 224.
RectLayout At(Vec2 anchor, Vec2 pos, Vec2 size) { return RectLayout::At(anchor, {0.5f, 0.5f}, pos, size); }

// The plate colour and the label are set first and given up only when the picture turns out to be
// there, so a missing sprite still leaves a readable button.
Button& MakeButton(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& label,
                   std::function<void()> onClick, Color plate = kButton, const std::string& sprite = {}) {
    Button& b = UiFactory::CreateButton(name, parent, r, label, std::move(onClick), plate);
    if (!sprite.empty())
        if (Image* img = b.Object().Get<Image>()) {
            UiWorld::SetPicture(*img, sprite);
            // An empty sprite name after SetPicture means that no picture was set; the plate
            // colour and label then stay as they are.
            if (!img->Sprite().empty()) {
                // The image colour tints the picture, so the plate colour has to make way for
                // white.
                img->color = Color::White();
                // The icon says it; the label would be drawn across it.
                if (Text* t = b.Object().GetInChildren<Text>()) t->Object().SetActive(false);
            }
        }
    return b;
}

Text* MakeText(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& text, float size,
               Color color = Color::White()) {
    Text* t = UiFactory::CreateText(name, parent, r, text, size, color).Get<Text>();
    t->shadow = true;
    return t;
}

// Makes a decoration that takes no taps: a plain block in the given colour, or the picture
// untinted when the sprite is found.
SceneObject& MakeImage(const std::string& name, SceneObject& parent, const RectLayout& r, Color color,
                       const std::string& sprite = {}) {
    SceneObject& o = UiFactory::CreatePanel(name, parent, r, color);
    if (!sprite.empty()) {
        Image* img = o.Get<Image>();
        UiWorld::SetPicture(*img, sprite);
        if (!img->Sprite().empty()) img->color = Color::White();
        img->preserveAspect = true;
    }
    // Otherwise badges, locks and icons laid over a button would catch the taps meant for it.
    o.Get<Image>()->raycastTarget = false;
    return o;
}

// Keeps one object shown exactly while another is hidden.
class ShowWhileHidden : public Component {
public:
    void Watch(SceneObject& shown, SceneObject& other) {
        mShown = &shown;
        mOther = &other;
    }
    // Follows the other object's own active flag, not that of its parents, and calls SetActive
    // only when the state has to change.
    void LateUpdate(float) override {
        if (!mShown || !mOther) return;
        const bool show = !mOther->ActiveSelf();
        if (mShown->ActiveSelf() != show) mShown->SetActive(show);
    }

private:
    SceneObject* mShown = nullptr;
    SceneObject* mOther = nullptr;
};

// --- top bar ----------------------------------------------------------------------------------

void BuildTopBar(SceneObject& canvas, LevelInterface& li) {
    SceneObject& up = UiFactory::CreatePanel("UpPanel", canvas, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, 0}, {720, 160}), kBar);
    li.upPanel = &up;

    // The score bar across the middle of the top bar.
    SceneObject& barObj = UiFactory::CreatePanel("ScoreBar", up, At({0.5f, 0.42f}, {0, 0}, {380, 34}),
                                                 Color::Rgb255(5, 20, 40));
    barObj.Get<Image>()->raycastTarget = false;
    // The 3-unit inset leaves a rim of the dark bar visible around the fill. The Filled type makes
    // fillAmount alone decide how much of it shows, from 0 to 1.
    SceneObject& fill = MakeImage("Fill", barObj, RectLayout::Stretch(3, 3, 3, 3), Color::Rgb255(80, 200, 255));
    Image* fillImg = fill.Get<Image>();
    fillImg->type = ImageType::Filled;
    fillImg->fillMethod = FillMethod::Horizontal;
    std::array<SceneObject*, 3> marks{};
    for (int i = 0; i < 3; ++i)
        marks[static_cast<std::size_t>(i)] =
            &MakeImage("StarMark" + std::to_string(i), barObj, At({0.5f, 0.5f}, {0, 0}, {58, 58}), kGold);
    // Marks hide themselves when the bar is made; add the bar after them.
    auto& bar = barObj.Add<ScoreBar>();
    (void)bar;
    // The bar receives its fill and marks only after Add, so nothing it did on creation can have
    // touched them; that is why the marks are hidden and the value and fill are set to zero by
    // hand below.
    ScoreBar* sb = barObj.Get<ScoreBar>();
    sb->m_Bar = fillImg;
    sb->m_StarMarks = marks;
    for (SceneObject* m : marks) m->SetActive(false);
    // Mark 0 is the star that clearing the board always earns: the bar never changes its picture.
    if (Image* first = marks[0]->Get<Image>()) {
        // The picture comes from the bar's own sprite list, so this has to wait until the ScoreBar
        // exists. If it is not found, the mark keeps its gold block.
        UiWorld::SetPicture(*first, sb->m_NomalFishSprites[0]);
        if (!first->Sprite().empty()) first->color = Color::White();
    }
    sb->mValue = 0;
    fillImg->fillAmount = 0;
    // The level number is read once, here; a new level shows its number because the interface is
    // built again when the scene loads.
    MakeText("LevelLabel", up, At({0.5f, 0.82f}, {0, 0}, {300, 40}), "Level " + std::to_string(GlobalData::sCurLevel), 30);

    // The bars' own buttons take no arrow focus: in play the arrows aim (the menu and the items
    // have keys of their own).
    MakeButton("ShopBtn", up, At({0, 0.5f}, {70, -6}, {96, 96}), "Shop", [] { LevelButtons::OnShopBtn(); }, kGreen,
               "UI/IconShop").keyFocus = false;
    MakeButton("ShareBtn", up, At({0, 0.5f}, {176, -6}, {96, 96}), "Share", [] { LevelButtons::OnShareBtn(); }, kButton,
               "UI/IconShare").keyFocus = false;

    // The folding menu: sub-buttons drop out of the menu button's place; the last is the anchor.
    SceneObject& menuRoot = UiFactory::CreateObject("GameMenu", canvas, RectLayout::Stretch());
    // The menu component is added before its buttons because their callbacks capture it by
    // reference.
    auto& menu = menuRoot.Add<GameMenuBtn>();
    Button& menuBtn = MakeButton("MenuBtn", menuRoot, At({1, 1}, {-70, -86}, {96, 96}), "Menu",
                                 [&menu] { menu.ToggleSubmenu(); }, kButton, "UI/IconMenu");
    menuBtn.keyFocus = false;
    menu.m_MenuBtn = &menuBtn;
    // The entries stand 120 apart, at -446, -326, -206 and -86, which leaves gaps of 24 between
    // buttons 96 high. The last one has exactly the position of MenuBtn.
    SceneObject* sub[4];
    sub[0] = &MakeButton("ReturnBtn", menuRoot, At({1, 1}, {-70, -446}, {96, 96}), "Back",
                         [] { LevelButtons::OnReturnBtn(); }, kButton, "UI/IconReturn")
                  .Object();
    // These read the sound settings at each call, so a label asked for after a toggle already
    // tells the new state.
    auto soundLabel = [] { return std::string(SoundMgr::mSndEffectOn ? "Sfx On" : "Sfx Off"); };
    auto musicLabel = [] { return std::string(SoundMgr::mMusicOn ? "Music On" : "Music Off"); };
    // Both switches are made without a callback, because theirs has to capture the finished button
    // in order to relabel it; the listeners are added below.
    Button& sfx = MakeButton("SoundBtn", menuRoot, At({1, 1}, {-70, -326}, {96, 96}), soundLabel(), {}, kButton);
    Button& music = MakeButton("MusicBtn", menuRoot, At({1, 1}, {-70, -206}, {96, 96}), musicLabel(), {}, kButton);
    // Shows a switch's state on its button, both as a picture and as text. The text is kept up to
    // date even while the picture hides it.
    auto relabel = [](Button& b, const std::string& text, const char* onSprite, const char* offSprite, bool on) {
        bool icon = false;
        if (Image* img = b.Object().Get<Image>()) {
            UiWorld::SetPicture(*img, on ? onSprite : offSprite);
            icon = !img->Sprite().empty();
            // Without a picture, the plate colour carries the state: blue for on, grey for off.
            img->color = icon ? Color::White() : (on ? kButton : Color::Rgb255(90, 90, 100));
        }
        // The icon says it; the label is for a build without the pictures.
        if (SceneObject* l = b.Object().FindChild("Label")) {
            l->SetActive(!icon);
            if (Text* t = l->Get<Text>()) {
                t->text = text;
                t->fontSize = 22;
            }
        }
    };
    sfx.AddListener([&sfx, relabel, soundLabel] {
        // The setting is flipped first, since the label, the sprite and the colour on the next
        // line are all taken from its new value.
        SoundMgr::SetSndEffect(!SoundMgr::mSndEffectOn);
        relabel(sfx, soundLabel(), "UI/IconSoundOn", "UI/IconSoundOff", SoundMgr::mSndEffectOn);
    });
    music.AddListener([&music, relabel, musicLabel] {
        SoundMgr::SetMusic(!SoundMgr::mMusicOn);
        relabel(music, musicLabel(), "UI/IconMusicOn", "UI/IconMusicOff", SoundMgr::mMusicOn);
    });
    // The switches were created without a sprite, so this first call gives them the picture that
    // matches the current settings.
    relabel(sfx, soundLabel(), "UI/IconSoundOn", "UI/IconSoundOff", SoundMgr::mSndEffectOn);
    relabel(music, musicLabel(), "UI/IconMusicOn", "UI/IconMusicOff", SoundMgr::mMusicOn);
    sub[1] = &sfx.Object();
    sub[2] = &music.Object();
    sub[3] = &MakeButton("MenuCloseBtn", menuRoot, At({1, 1}, {-70, -86}, {96, 96}), "Close",
                         [&menu] { menu.ToggleSubmenu(); }, Color::Rgb255(200, 80, 80), "UI/IconClose")
                  .Object();
    menu.m_SubMenuBtns.assign(sub, sub + 4);
    // The menu starts folded; ToggleSubmenu is what the menu and close buttons call from here on.
    for (SceneObject* b : sub) b->SetActive(false);
    // The close button folds out over the menu button; their icons would show through each other.
    if (SceneObject* menuBtn = menuRoot.FindChild("MenuBtn"))
        menuRoot.Add<ShowWhileHidden>().Watch(*menuBtn, *sub[3]);
}

// --- bottom bar -------------------------------------------------------------------------------

UseItemTip& MakeTip(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& strRef, int maxShow) {
    SceneObject& o = UiFactory::CreateObject(name, parent, r);
    SceneObject& bg = UiFactory::CreatePanel("Bg", o, RectLayout::Stretch(), Color::Rgb255(20, 20, 30, 220));
    // The background takes no taps, so a tip on screen does not block what lies under it.
    bg.Get<Image>()->raycastTarget = false;
    Text* t = UiFactory::CreateText("Text", o, RectLayout::Stretch(12, 6, 12, 6), "", 24).Get<Text>();
    auto& tip = o.Add<UseItemTip>();
    tip.m_StringRefName = strRef;
    tip.m_TipBg = bg.Get<Image>();
    tip.m_TipText = t;
    tip.m_MaxShowCount = maxShow;
    // Called by hand because Add came before the fields were set; this run is the one that sees
    // the string name, background and text.
    tip.OnCreate();
    tip.Hide();
    return tip;
}

// Builds one item button with its count badge, cool-down text and lock mark, then lets ItemBtn run
// them. The tip is shared: both item buttons are given the same limit tip.
void BuildItemButton(SceneObject& down, const std::string& name, int itemID, std::uint16_t lockID, float x,
                     const std::string& sprite, const std::string& label, UseItemTip* tip) {
    // The click callback is left empty because the ItemBtn it must call does not exist yet; the
    // listener is added at the end.
    Button& b = MakeButton(name, down, At({0, 0.5f}, {x, 0}, {110, 110}), label, {}, Color::Rgb255(120, 80, 200), sprite);
    b.keyFocus = false;
    SceneObject& obj = b.Object();
    // The count text is a child of this badge, so hiding the badge on a locked button hides the
    // number too.
    SceneObject& countBg = MakeImage("CountBg", obj, At({1, 0}, {-10, 14}, {46, 40}), Color::Rgb255(200, 40, 60));
    Text* count = MakeText("Count", countBg, RectLayout::Stretch(), "0", 28);
    Text* cd = MakeText("CD", obj, RectLayout::Stretch(), "", 56, kGold);
    SceneObject& lockMark = MakeImage("LockMark", obj, At({0.5f, 0.5f}, {0, 8}, {64, 64}), Color::Rgb255(230, 230, 240),
                                      "UI/IconLock");
    // A child of the lock mark, so one SetActive on the mark shows or hides the lock and its level
    // together.
    Text* lockLevel = MakeText("LockLevel", lockMark, At({0.5f, 0}, {0, -22}, {110, 36}), "", 26, kGold);
    auto& btn = obj.Add<ItemBtn>();
    btn.m_LockMark = &lockMark;
    btn.m_LockLevelText = lockLevel;
    btn.m_CountBadge = &countBg;
    btn.m_ItemID = itemID;
    btn.m_LockID = lockID;
    btn.m_CDText = cd;
    btn.mCountText = count;
    btn.mItemBtnImage = obj.Get<Image>();
    btn.m_ItemTip = tip;
    btn.OnCreate();  // again, now that its parts are set
    b.AddListener([&btn] { btn.OnItemClicked(); });
}

void BuildBottomBar(SceneObject& canvas, LevelInterface& li) {
    SceneObject& down = UiFactory::CreatePanel("DownPanel", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 0}, {720, 240}),
                                               Color::Rgb255(10, 40, 80, 120));
    // Taps that fall on the bar between the buttons are not caught by it.
    down.Get<Image>()->raycastTarget = false;
    li.downPanel = &down;
    // These names are a contract: BuildLevelInterface finds the two use tips with canvas.FindChild
    // and gives them to GS_Game, so they must stay direct children of the canvas under these
    // names. At y 340 and 110 high they cover 285 to 395, clear of the 240-high bar; the limit
    // tip, at 460, covers 405 to 515 and so can show above either of them.
    UseItemTip& spinTip = MakeTip("UseSpinTip", canvas, At({0, 0}, {250, 340}, {460, 110}), "使用旋转提示", 3);
    UseItemTip& laserTip = MakeTip("UseLaserTip", canvas, At({0, 0}, {290, 340}, {460, 110}), "使用激光提示", 3);
    UseItemTip& limitTip = MakeTip("ItemLimitTip", canvas, At({0, 0}, {250, 460}, {460, 110}), ItemBtn::kUseLimitTip, 1000);
    (void)spinTip;
    (void)laserTip;
    // The numbers 6 and 7 are the lock ids that ItemBtn looks up in UnlockMgr. With centres at 80
    // and 200 and a width of 110, the buttons cover 25 to 135 and 145 to 255, leaving a gap of 10.
    BuildItemButton(down, "SpinBtn", GameConst::SPIN_GAME_ID, 6, 80, "UI/ItemSpin", "Spin", &limitTip);
    BuildItemButton(down, "LaserBtn", GameConst::LASER_GAME_ID, 7, 200, "UI/ItemLaser", "Laser", &limitTip);
    BuildKeyHints(canvas);
}

// --- result panels ----------------------------------------------------------------------------

void BuildWinPanel(SceneObject& root, GS_Result& r) {
    SceneObject& win = UiFactory::CreateObject("WinUI", root, RectLayout::Stretch());
    r.m_WinUI = &win;
    SceneObject& black = UiFactory::CreatePanel("BlackBg", win, RectLayout::Stretch(), Color{0, 0, 0, 0});
    r.m_Win_BlackBg = black.Get<Image>();
    SceneObject& layer = UiFactory::CreateObject("WinBg", win, RectLayout::Stretch());
    SceneObject& plate = UiFactory::CreatePanel("Plate", layer, At({0.5f, 0.5f}, {0, 40}, {620, 760}), Color::Rgb255(18, 64, 120, 240));
    plate.Get<Image>()->raycastTarget = false;
    r.mtextLevelWin = MakeText("LevelWin", layer, At({0.5f, 0.5f}, {0, 360}, {560, 80}), "Level", 60, kGold);
    MakeText("WellDone", layer, At({0.5f, 0.5f}, {0, 290}, {560, 60}), "LEVEL COMPLETE", 38);
    // Star slots stay on the win panel above the fading layer, so the fish can land on them.
    for (int k = 0; k < 3; ++k) {
        // The slots sit at x -160, 0 and 160, with the middle one 30 higher than its neighbours
        // (170 against 140).
        const float x = (static_cast<float>(k) - 1.0f) * 160.0f;
        const float y = k == 1 ? 170.0f : 140.0f;
        MakeImage("StarSlot" + std::to_string(k), win, At({0.5f, 0.5f}, {x, y}, {130, 130}), Color::Rgb255(40, 60, 90),
                  "UI/StarEmpty");
        // The filled star has the same place and size as its empty slot, so it covers the slot
        // exactly when shown.
        r.m_Win_Stars[static_cast<std::size_t>(k)] =
            &MakeImage("Star" + std::to_string(k), win, At({0.5f, 0.5f}, {x, y}, {130, 130}), kGold, "UI/StarFilled");
    }
    SceneObject& reward = UiFactory::CreateObject("PanelReward", layer, At({0.5f, 0.5f}, {0, -40}, {520, 200}));
    r.panelReward = &reward;
    MakeText("StarsLabel", reward, At({0.5f, 0.5f}, {-100, 50}, {240, 60}), "Stars", 36);
    r.textRewardStar = MakeText("RewardStar", reward, At({0.5f, 0.5f}, {100, 50}, {160, 60}), "0", 48, kGold);
    MakeText("GemsLabel", reward, At({0.5f, 0.5f}, {-100, -40}, {240, 60}), "Gems", 36);
    MakeImage("GemIcon", reward, At({0.5f, 0.5f}, {20, -40}, {50, 50}), Color::Rgb255(80, 220, 255), "UI/IconGem");
    r.textRewardGem = MakeText("RewardGem", reward, At({0.5f, 0.5f}, {100, -40}, {160, 60}), "0", 48, kGold);
    MakeButton("WinReturnBtn", layer, At({0.5f, 0.5f}, {-190, -250}, {150, 110}), "Map", [&r] { r.OnCompletedLevel(); }, kButton,
               "UI/IconReturn");
    MakeButton("WinRestartBtn", layer, At({0.5f, 0.5f}, {190, -250}, {150, 110}), "Replay", [&r] { r.OnRestartButton(); },
               kButton, "UI/IconRestart");
    // The group goes on the layer that holds the plate, texts, rewards and the Map and Replay
    // buttons.
    r.canvasWinBg = &layer.Add<FadeGroup>();
    r.m_Win_ContinueBtn =
        &MakeButton("ContinueBtn", win, At({0.5f, 0.5f}, {0, -250}, {200, 110}), "Next", [&r] { r.OnContinueButton(); }, kGreen,
                    "UI/IconPlay")
             .Object();
    // Capture comes last, when the layer's children are all in place and the panel is still
    // active. A new child of WinBg belongs above this line.
    r.canvasWinBg->Capture();
    win.SetActive(false);
}

// Fills GS_Result's lose fields. The panel offers alternatives in shared places: two reasons for
// the loss, and a spin to use or to get.
void BuildLosePanel(SceneObject& root, GS_Result& r) {
    SceneObject& lose = UiFactory::CreatePanel("LoseUI", root, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 170));
    r.m_LoseUI = &lose;
    SceneObject& plate = UiFactory::CreatePanel("Plate", lose, At({0.5f, 0.5f}, {0, 40}, {620, 780}), Color::Rgb255(90, 30, 50, 240));
    plate.Get<Image>()->raycastTarget = false;
    MakeText("LoseTitle", lose, At({0.5f, 0.5f}, {0, 370}, {560, 80}), "LEVEL FAILED", 56, Color::Rgb255(255, 120, 120));
    // Both reasons occupy the same spot, so at most one may be active at a time; they start hidden
    // and GS_Result holds the pointers to show the right one.
    r.m_Lose_Tip1_HitWall =
        &UiFactory::CreateText("Tip1_HitWall", lose, At({0.5f, 0.5f}, {0, 270}, {540, 110}),
                               "A ball touched the wall!", 36);
    r.m_Lose_Tip1_HitBomb =
        &UiFactory::CreateText("Tip1_HitBomb", lose, At({0.5f, 0.5f}, {0, 270}, {540, 110}), "You hit a bomb!", 36);
    r.m_Lose_Tip1_HitWall->SetActive(false);
    r.m_Lose_Tip1_HitBomb->SetActive(false);

    // An owned spin.
    SceneObject& use = UiFactory::CreatePanel("UseSpinItemUI", lose, At({0.5f, 0.5f}, {0, 30}, {520, 280}),
                                              Color::Rgb255(30, 80, 140, 240));
    r.m_Lose_UseSpinItemUI = &use;
    MakeImage("SpinIcon", use, At({0.5f, 1}, {0, -70}, {100, 100}), Color::Rgb255(120, 80, 200), "UI/ItemSpin");
    r.m_Lose_SpinCountText = MakeText("SpinCount", use, At({0.5f, 0.5f}, {0, -10}, {500, 60}), "", 32);
    MakeButton("UseSpinBtn", use, At({0.5f, 0}, {0, 55}, {260, 80}), "Use Spin", [&r] { r.OnUseSpinItemToContinue(); }, kGreen);

    // No spin owned: the free one, or one for gems.
    SceneObject& buy = UiFactory::CreatePanel("BuyItemUI", lose, At({0.5f, 0.5f}, {0, 30}, {520, 280}),
                                              Color::Rgb255(30, 80, 140, 240));
    r.m_Lose_BuyItemUI = &buy;
    MakeImage("SpinIcon", buy, At({0.5f, 1}, {0, -70}, {100, 100}), Color::Rgb255(120, 80, 200), "UI/ItemSpin");
    // The free offer and the gem offer both stretch over the buy panel and put their button at the
    // same point, so again only one of them may be active.
    SceneObject& free = UiFactory::CreateObject("BuyItemFreeUI", buy, RectLayout::Stretch());
    r.m_Lose_BuyItemFreeUI = &free;
    MakeText("FreeText", free, At({0.5f, 0.5f}, {0, -10}, {500, 60}), "One free spin to go on!", 30);
    MakeButton("FreeSpinBtn", free, At({0.5f, 0}, {0, 55}, {260, 80}), "Free Spin",
               [&r] {
                   r.UseFreeItem();
                   r.AddItemSpinAndUse();
               },
               kGreen);
    SceneObject& gem = UiFactory::CreateObject("BuyItemGemUI", buy, RectLayout::Stretch());
    r.m_Lose_BuyItemGemUI = &gem;
    MakeText("GemText", gem, At({0.5f, 0.5f}, {0, -10}, {500, 60}), "Buy a spin to go on", 30);
    // Created with an empty label because the price is a text of its own, which GS_Result can
    // change through m_Lose_PriceItemGem; the unused label is hidden below.
    Button& buyBtn = MakeButton("BuySpinBtn", gem, At({0.5f, 0}, {0, 55}, {260, 80}), "",
                                [&r] { r.OnClickButtonBuyItemWithGem(); }, kGreen);
    r.m_Lose_PriceItemGem = MakeText("Price", buyBtn.Object(), RectLayout::Stretch(), "20", 36);
    if (SceneObject* l = buyBtn.Object().FindChild("Label")) l->SetActive(false);
    use.SetActive(false);
    buy.SetActive(false);

    MakeButton("LoseReturnBtn", lose, At({0.5f, 0.5f}, {-150, -260}, {180, 110}), "Map", [&r] { r.OnReturnButton(); }, kButton,
               "UI/IconReturn");
    // The keys start on Retry, not on a button that spends an item.
    MakeButton("LoseRestartBtn", lose, At({0.5f, 0.5f}, {150, -260}, {180, 110}), "Retry", [&r] { r.OnRestartButton(); },
               kButton, "UI/IconRestart").focusFirst = true;
    // Hidden only after its parts are built; GS_Result keeps the pointer with which to show it.
    lose.SetActive(false);
}

// Builds the three-star tip. Its component is not handed back to the caller, so the parts it needs
// are set right here.
void BuildTip3Stars(SceneObject& root) {
    SceneObject& o = UiFactory::CreateObject("TipOf3Stars", root, RectLayout::Stretch());
    SceneObject& mask = UiFactory::CreatePanel("BlackMask", o, RectLayout::Stretch(), Color{0, 0, 0, 0});
    UiFactory::CreatePanel("Box", o, At({0.5f, 0.5f}, {0, 0}, {560, 360}), Color::Rgb255(18, 64, 120, 240));
    MakeText("Text", o, At({0.5f, 0.5f}, {0, 40}, {520, 200}), "Clear a level with 3 stars to earn the most gems!", 36);
    SceneObject& tap = UiFactory::CreateText("TapToContinue", o, At({0.5f, 0.5f}, {0, -120}, {520, 60}), "Tap to continue", 28);
    auto& tip = o.Add<TipOf3Stars>();
    tip.mBlackMask = mask.Get<Image>();
    tip.mTapToContinue = &tap;
    // The full-screen mask is itself the button: it is fully clear, yet a tap that reaches it
    // closes the tip.
    mask.Add<Button>().AddListener([&tip] { tip.OnCloseBtn(); });
}

// Builds the hidden award panel. Its icon, count and text are left without content here, for the
// panel component to fill through its pointers.
GameResultAwardItemPanel& BuildAwardPanel(SceneObject& root) {
    SceneObject& o = UiFactory::CreateObject("GameResultAwardItemPanel", root, RectLayout::Stretch());
    auto& p = o.Add<GameResultAwardItemPanel>();
    p.m_BlackBg = UiFactory::CreatePanel("BlackBg", o, RectLayout::Stretch(), Color{0, 0, 0, 0.3f}).Get<Image>();
    // The two titles lie on the same spot, one for a new item and one for an unlock, so only one
    // of them should be active.
    p.m_AwardTitle = &MakeText("AwardTitle", o, At({0.5f, 0.5f}, {0, 300}, {560, 80}), "NEW ITEM!", 56, kGold)->Object();
    p.m_UnlockTitle = &MakeText("UnlockTitle", o, At({0.5f, 0.5f}, {0, 300}, {560, 80}), "UNLOCKED!", 56, kGold)->Object();
    p.m_Glows.push_back(&MakeImage("Glow", o, At({0.5f, 0.5f}, {0, 110}, {300, 300}), Color::Rgb255(255, 240, 150, 70)));
    // No sprite is passed, so the icon is a plain purple square until a picture is set on it.
    p.m_ItemIcon = MakeImage("ItemIcon", o, At({0.5f, 0.5f}, {0, 110}, {200, 200}), Color::Rgb255(120, 80, 200)).Get<Image>();
    p.m_ItemCont = MakeText("ItemCount", o, At({0.5f, 0.5f}, {90, 30}, {100, 60}), "", 40, kGold);
    p.m_TextBg = &UiFactory::CreatePanel("TextBg", o, At({0.5f, 0.5f}, {0, -110}, {560, 160}), Color::Rgb255(18, 64, 120, 240));
    p.m_Text = MakeText("Text", *p.m_TextBg, RectLayout::Stretch(16, 10, 16, 10), "", 28);
    p.m_ReturnBtn = &MakeButton("AwardReturnBtn", o, At({0.5f, 0.5f}, {0, -270}, {220, 90}), "OK", [&p] { p.OnReturnBtn(); }).Object();
    o.SetActive(false);
    return p;
}

}  // namespace

namespace LevelButtons {

// Asks for an interstitial only for ad types 1 and 2, and does so before the switch starts. The
// menu is loaded from the blackout's callback rather than directly from the button press.
void OnReturnBtn() {
    if (GlobalData::sTypeShowAds == 1 || GlobalData::sTypeShowAds == 2) GS_Result::AskInterstitial();
    ScreenSwitchBlackout::Show(1.5f, [] { Context::LoadMenuOnLevelPage(); });
}

void OnShopBtn() { Context::GoToShop(); }

void OnShareBtn() {
    // The share link is empty; nothing to open yet.
    ++gShareCount;
    Log::Info("Share");
}

int ShareCount() { return gShareCount; }

}  // namespace LevelButtons

// Needs the scene's own objects to be there already, since it looks up GS_Result, GS_Game and
// FishMgr to wire them. The bars come first because the steps below use their panels, tips and
// score bar.
LevelInterface BuildLevelInterface() {
    LevelInterface li;
    SceneObject& canvas = UiFactory::CreateCanvas("LevelCanvas", 10);
    li.canvas = &canvas;
    BuildTopBar(canvas, li);
    BuildBottomBar(canvas, li);

    // A canvas of its own at 50, against 10 for the level's, puts the results above the bars.
    SceneObject& resultCanvas = UiFactory::CreateCanvas("ResultCanvas", 50);
    li.resultCanvas = &resultCanvas;
    // The result state's object is hidden until its turn: look among all objects.
    for (SceneObject* o : World::AllObjects())
        if (GS_Result* r = o->Get<GS_Result>()) {
            // The win and lose panels are built only if a GS_Result is found, and only for the
            // first one. The break below also means the walk does not go on after these calls have
            // added new objects to the world.
            BuildWinPanel(resultCanvas, *r);
            BuildLosePanel(resultCanvas, *r);
            // These are the same two bars that GS_Game receives below, so both states act on one
            // pair of objects.
            r->m_Win_NeedToCloseObjs = {li.upPanel, li.downPanel};
            break;
        }
    BuildTip3Stars(resultCanvas);
    BuildAwardPanel(resultCanvas);

    // Unlike the search above, this one runs to the end, so each GS_Game found gets the bars and
    // tips. It creates nothing while walking the objects.
    for (SceneObject* o : World::AllObjects()) {
        if (GS_Game* game = o->Get<GS_Game>()) {
            game->m_UpPanelUI = li.upPanel->Ref();
            game->m_DownPanelUI = li.downPanel->Ref();
            if (SceneObject* t = canvas.FindChild("UseSpinTip")) game->m_UseSpinTip = t->Ref();
            if (SceneObject* t = canvas.FindChild("UseLaserTip")) game->m_UseLaserTip = t->Ref();
        }
    }
    // Depends on BuildTopBar having run, because that is where the score bar is added. Without a
    // fish manager or a bar, no points are made.
    if (FishMgr::mInstance) {
        // The fish line up on the score bar's marks; their world places follow the bar.
        if (ScoreBar* bar = ScoreBar::mInstance) {
            // Drops the points of an earlier build; otherwise a second level would have six
            // entries, the first three from the old scene.
            FishMgr::mInstance->m_ScoreBarStars.clear();
            for (int i = 0; i < 3; ++i) {
                SceneObject& p = World::Create("ScoreBarStarPos" + std::to_string(i));
                p.SetPosition(ScoreBar::GetStarWorldPos(i));
                FishMgr::mInstance->m_ScoreBarStars.push_back(&p);
                // The bar and FishMgr hold the same three objects, so a point moved through one
                // list has moved for the other as well.
                bar->mStarWorldPoints[static_cast<std::size_t>(i)] = &p;
            }
        }
    }
    // An existing GuideMgr is kept. It is made sure of before the overlay, which shows that
    // manager's state.
    if (!GuideMgr::mInstance) World::Create("GuideMgr").Add<GuideMgr>();
    GuideOverlay::Build();
    return li;
}

// Can be called again after a world reset: the previous listener is removed before the new one is
// added, so one scene load builds one interface.
void InstallLevelInterface() {
    // A world reset drops listeners; removing a dropped one does nothing, so this never doubles.
    static std::uint64_t listener = 0;
    // An id of 0 means that nothing has been registered yet.
    if (listener) World::RemoveSceneLoadedListener(listener);
    listener = World::AddSceneLoadedListener([](const std::string& scene) {
        if (scene == "Game") BuildLevelInterface();
    });
}

// Puts back the values that outlive a scene, so that a fresh run does not inherit them from the
// last one.
void ResetLevelInterfaceStatics() {
    gShareCount = 0;
    // This is a reference to ItemMgr's flag, so clearing it turns debug mode off for the item
    // stock too.
    ItemBtn::sDebugMode = false;
    TipOf3Stars::ResetStatics();
    GS_Result::ResetStatics();
}

// Finds a button by name among those now active, so a folded menu entry such as ReturnBtn gives
// null until the menu opens. An object that has the name but no Button is passed over, and with
// several matches the first in the world's order wins.
Button* FindLevelButton(const std::string& name) {
    for (SceneObject* o : World::AllObjects())
        if (o->Name() == name && o->ActiveInHierarchy())
            if (Button* b = o->Get<Button>()) return b;
    return nullptr;
}

}  // namespace rs
