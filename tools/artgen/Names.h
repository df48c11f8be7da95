// Every picture and sound the game asks for, in one list. The generator draws exactly these and
// the asset test checks them; a new resource name is added here and nowhere else.
// Kept free of SDL so that tests can include it.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace rs::art {

enum class AssetKind { Image, Sound, Music };

struct AssetSpec {
    std::string name;  // resource name as the game asks for it, e.g. "Balls/Rand"
    AssetKind kind = AssetKind::Image;
    int width = 0;  // pixels, images only
    int height = 0;
};

// A ball image is 64 px wide: at 100 px per world unit the ball diameter is 0.64.
inline constexpr int kBallPx = 64;
// The centre ball touches the innermost ring: ring 0's nearest slots lie 1.732 D from the middle.
inline constexpr int kCenterPx = 160;
inline constexpr int kScreenW = 720;
inline constexpr int kScreenH = 1280;
inline constexpr int kSampleRate = 22050;
inline constexpr int kSplitFrames = 5;
inline constexpr int kChangingFrames = 11;
inline constexpr int kBackgroundCount = 10;
inline constexpr int kBallHitSounds = 7;
inline constexpr int kStarDingSounds = 3;

// Colour names by colour value 1..10, as the ball colours are named in map files and images.
inline constexpr std::array<const char*, 10> kColorNames{
    "Green", "Red", "Purple", "Yellow", "DeepBlue", "Blue", "Brown", "Orange", "Pink", "White"};

inline std::string NumberedName(const char* prefix, int n, int width = 1) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%0*d", prefix, width, n);
    return buf;
}

// The application icon, drawn at the sizes the desktop's icon theme asks for.
inline constexpr int kIconSizes[] = {48, 64, 128, 256};
inline std::string IconName(int size) { return NumberedName("Icons/reefspin_", size); }

inline std::string BackgroundName(int zone) { return NumberedName("SceneBg/Reef", zone, 2); }

inline std::string FilePath(const AssetSpec& s) {
    return s.name + (s.kind == AssetKind::Image ? ".png" : ".wav");
}

// Single pictures outside the per-colour and per-frame families, with their sizes.
struct FixedImage {
    const char* name;
    int width;
    int height;
};

inline constexpr FixedImage kFixedImages[] = {
    // Ball kinds (the colour images and frames are added per colour below).
    {"Balls/Rand", kBallPx, kBallPx},
    {"Balls/Stone", kBallPx, kBallPx},
    {"Balls/Ice", kBallPx, kBallPx},
    {"Balls/Bomb", kBallPx, kBallPx},
    {"Balls/IcyBomb", kBallPx, kBallPx},
    {"Balls/IcyBombOverlay", kBallPx, kBallPx},
    {"Balls/Zombie", kBallPx, kBallPx},
    {"Balls/Center", kCenterPx, kCenterPx},
    {"Balls/CenterShine", kCenterPx, kCenterPx},
    // Centre fish: swimming, resting and the two special idles.
    {"Fish/CenterFish_Swim_0", 64, 48},
    {"Fish/CenterFish_Swim_1", 64, 48},
    {"Fish/CenterFish_Swim_2", 64, 48},
    {"Fish/CenterFish_Swim_3", 64, 48},
    {"Fish/CenterFish_Idle_0", 64, 48},
    {"Fish/CenterFish_Idle_1", 64, 48},
    {"Fish/CenterFish_Idle_2", 64, 48},
    {"Fish/CenterFish_Idle_3", 64, 48},
    {"Fish/CenterFish_Idle2_0", 64, 48},
    {"Fish/CenterFish_Idle2_1", 64, 48},
    {"Fish/CenterFish_Idle2_2", 64, 48},
    {"Fish/CenterFish_Idle2_3", 64, 48},
    {"Fish/CenterFish_Idle2_4", 64, 48},
    {"Fish/CenterFish_Idle2_5", 64, 48},
    {"Fish/CenterFish_Idle3_0", 64, 48},
    {"Fish/CenterFish_Idle3_1", 64, 48},
    {"Fish/CenterFish_Idle3_2", 64, 48},
    {"Fish/CenterFish_Idle3_3", 64, 48},
    {"Fish/CenterFish_Idle3_4", 64, 48},
    {"Fish/CenterFish_Idle3_5", 64, 48},
    // Background fish, drawn facing right; the scene flips them.
    {"Fish/BgFish_1", 96, 64},
    {"Fish/BgFish_2", 96, 64},
    {"Fish/BgFish_3", 128, 64},
    {"Fish/BgFish_4", 64, 48},
    {"Fish/BgFish_5", 96, 96},
    // Shooter: aim arrow (stretched along x, 0.32 units high), laser pieces, queue slots.
    {"Shooter/Arrow", 256, 32},
    {"Shooter/ArrowHead", 32, 32},
    {"Shooter/AimDot", 16, 16},
    {"Shooter/LaserLine", 64, 16},
    {"Shooter/LaserEnd", 64, 64},
    {"Shooter/LaserOn", 128, 128},
    {"Shooter/Slot", 80, 80},
    {"Shooter/SlotLaunch", 96, 96},
    {"Shooter/Cannon", 128, 128},
    // Named effects and particle sprites.
    {"Effects/BallCollisionAlert", 96, 96},
    {"Effects/BallTail", 32, 32},
    {"Effects/Combo", 128, 128},
    {"Effects/HitBallNoCombo", 96, 96},
    {"Effects/IceBreak", 128, 128},
    {"Effects/IcyBombExplode", 192, 192},
    {"Effects/HitBomb", 256, 256},
    {"Effects/HitWall", 128, 128},
    {"Effects/CenterBreak", 320, 320},
    {"Effects/Spin", 512, 512},
    {"Effects/StarGlow", 192, 192},
    {"Effects/StarGlow2", 256, 256},
    {"Effects/StarPassed", 96, 96},
    {"Effects/Win", 512, 512},
    {"Effects/SplitBall", 96, 96},
    {"Effects/ChangeColor", 96, 96},
    {"Effects/Compliment_1", 360, 120},
    {"Effects/Compliment_2", 360, 120},
    {"Effects/Compliment_3", 420, 140},
    {"Effects/Particle_Puff", 32, 32},
    {"Effects/Particle_Sparkle", 32, 32},
    {"Effects/Particle_Bubble", 32, 32},
    {"Effects/Particle_Shard", 32, 32},
    {"Effects/Particle_Star", 32, 32},
    {"Effects/Particle_Spark", 32, 32},
    {"Effects/Particle_Debris", 32, 32},
    // Interface.
    {"UI/Logo", 600, 200},
    {"UI/Panel", 128, 128},
    {"UI/PanelDark", 128, 128},
    {"UI/Popup", 600, 420},
    {"UI/TopBar", 720, 150},
    {"UI/BottomBar", 720, 220},
    {"UI/Button", 240, 96},
    {"UI/Button_Pressed", 240, 96},
    {"UI/ButtonGreen", 240, 96},
    {"UI/ButtonGreen_Pressed", 240, 96},
    {"UI/ButtonRound", 96, 96},
    {"UI/ButtonRound_Pressed", 96, 96},
    {"UI/IconGem", 64, 64},
    {"UI/IconSoundOn", 64, 64},
    {"UI/IconSoundOff", 64, 64},
    {"UI/IconMusicOn", 64, 64},
    {"UI/IconMusicOff", 64, 64},
    {"UI/IconMenu", 64, 64},
    {"UI/IconReturn", 64, 64},
    {"UI/IconShop", 64, 64},
    {"UI/IconShare", 64, 64},
    {"UI/IconRestart", 64, 64},
    {"UI/IconClose", 64, 64},
    {"UI/IconPlay", 64, 64},
    {"UI/IconLock", 64, 64},
    {"UI/ItemSpin", 96, 96},
    {"UI/ItemLaser", 96, 96},
    {"UI/StarFilled", 96, 96},
    {"UI/StarEmpty", 96, 96},
    {"UI/Stars_1", 192, 64},
    {"UI/Stars_2", 192, 64},
    {"UI/Stars_3", 192, 64},
    {"UI/LevelPass", 112, 112},
    {"UI/LevelCurrent", 112, 112},
    {"UI/LevelLock", 112, 112},
    {"UI/ScoreBarBg", 400, 40},
    {"UI/ScoreBarFill", 400, 40},
    {"UI/ScoreFishCaged", 56, 56},
    {"UI/ScoreFishFree", 56, 56},
    {"UI/Hand", 96, 96},
    {"UI/RewardGem", 96, 96},
    {"UI/RewardGemBig", 128, 128},
    {"UI/RewardSpin", 96, 96},
    {"UI/RewardLaser", 96, 96},
};

// Sound effects the game plays by name, plus the interface's click and transition sounds.
inline std::vector<std::string> SoundNames() {
    std::vector<std::string> v{"ShootNormal", "ShootLaser", "UseLaserItem", "UseSpinItem", "IcyBomb",
                               "IceBreak",    "Combo",      "Compliment1",  "Compliment2", "Compliment3",
                               "SplitBall",   "CenterBreak", "Win",         "Lose",        "FishInCenter",
                               "GetItem",     "Transition", "ButtonClick"};
    for (int n = 1; n <= kBallHitSounds; ++n) v.push_back(NumberedName("BallHit", n));
    for (int n = 1; n <= kStarDingSounds; ++n) v.push_back(NumberedName("StarDing", n));
    return v;
}

// Music tracks: the menu, the level, and a second level track for the scene music player.
inline std::vector<std::string> MusicNames() { return {"Menu", "Game", "Game2"}; }

inline std::vector<AssetSpec> AllAssets() {
    std::vector<AssetSpec> v;
    for (const auto& f : kFixedImages) v.push_back({f.name, AssetKind::Image, f.width, f.height});
    for (const char* c : kColorNames) {
        const std::string col = c;
        v.push_back({"Balls/" + col, AssetKind::Image, kBallPx, kBallPx});
        v.push_back({"Balls/Symbol_" + col, AssetKind::Image, kBallPx, kBallPx});
        for (int k = 0; k < kSplitFrames; ++k)
            v.push_back({"Balls/Split_" + col + "_" + std::to_string(k), AssetKind::Image, kBallPx, kBallPx});
        for (int k = 0; k < kChangingFrames; ++k)
            v.push_back({"Balls/Changing_" + col + "_" + std::to_string(k), AssetKind::Image, kBallPx, kBallPx});
    }
    for (int z = 1; z <= kBackgroundCount; ++z)
        v.push_back({BackgroundName(z), AssetKind::Image, kScreenW, kScreenH});
    for (const auto& s : SoundNames()) v.push_back({"Sounds/" + s, AssetKind::Sound, 0, 0});
    for (const auto& m : MusicNames()) v.push_back({"Music/" + m, AssetKind::Music, 0, 0});
    for (int size : kIconSizes) v.push_back({IconName(size), AssetKind::Image, size, size});
    return v;
}

}  // namespace rs::art
