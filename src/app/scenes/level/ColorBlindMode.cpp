/*
 * Stores the colour-blind choice, read from the settings on first use, and lays a symbol over each
 * active ball picture that shows a known colour. The symbol is a child object, made when first
 * needed and afterwards only switched on or off. The colour is taken from the sprite's name, so
 * ball pictures must keep their naming pattern.
 */
#include "app/scenes/level/ColorBlindMode.h"

#include <string_view>
#include <unordered_set>

#include "board/BallEnums.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"

namespace rs::app {
namespace {

constexpr const char* kColorBlindKey = "ColorBlindMode";
constexpr const char* kSymbolName = "ColorSymbol";

bool gColorBlind = false;
bool gColorBlindLoaded = false;

}  // namespace

bool ColorBlindMode() {
    if (!gColorBlindLoaded) {
        gColorBlind = Settings::GetBool(kColorBlindKey, false);
        gColorBlindLoaded = true;
    }
    return gColorBlind;
}

void SetColorBlindMode(bool on) {
    gColorBlind = on;
    gColorBlindLoaded = true;
    Settings::SetBool(kColorBlindKey, on);
    Settings::Flush();
}

void SetColorBlindOverride(bool on) {
    // Forces a fresh read of the settings on the next query; switching on marks the value as
    // loaded again.
    gColorBlindLoaded = false;
    if (on) SetColorBlindMode(true);
}

// "Balls/Changing_Red_4" loses the folder, then "Changing_", then everything from the last
// underscore, leaving "Red". "Balls/Symbol_Red" leaves "Symbol_Red", which is no colour, so the
// result is empty.
std::string ColourOfBallSprite(const std::string& sprite) {
    static const std::unordered_set<std::string> kColours = [] {
        std::unordered_set<std::string> s;
        for (int c = 1; c <= 10; ++c) s.insert(std::string(ToString(static_cast<EColorType>(c))));
        return s;
    }();
    if (!sprite.starts_with("Balls/")) return {};
    std::string s = sprite.substr(6);
    for (const char* prefix : {"Changing_", "Split_"})
        if (s.starts_with(prefix)) {
            s = s.substr(std::string_view(prefix).size());
            s = s.substr(0, s.rfind('_'));
        }
    return kColours.contains(s) ? s : std::string();
}

void ColorSymbols::Update() {
    const bool on = ColorBlindMode();
    // mShown holds the last pass's mode, so one more pass runs after switching off, to hide
    // symbols.
    if (!on && !mShown) return;
    mShown = on;
    for (SceneObject* o : World::AllObjects()) {
        // Symbols are scene objects too and must not be given symbols of their own.
        if (!o->ActiveInHierarchy() || o->Name() == kSymbolName) continue;
        auto* sr = o->Get<SpriteRenderer>();
        if (!sr || !sr->Sprite()) continue;
        const std::string colour = on ? ColourOfBallSprite(sr->SpriteName()) : std::string();
        SceneObject* sym = o->FindChild(kSymbolName);
        if (colour.empty()) {
            if (sym) sym->SetActive(false);
            continue;
        }
        if (!sym) {
            sym = &World::Create(kSymbolName, o);
            sym->SetLocalPosition({0, 0, -0.002f});
            sym->Add<SpriteRenderer>();
        }
        auto* ss = sym->Get<SpriteRenderer>();
        const std::string want = "Balls/Symbol_" + colour;
        // The sprite is set only when the ball's colour has changed.
        if (ss->SpriteName() != want) ss->SetSprite(want);
        ss->sortingOrder = sr->sortingOrder + 1;
        // The symbol takes the ball's alpha and so fades along with it.
        ss->color = Color{1, 1, 1, sr->color.a};
        sym->SetActive(true);
    }
}

}  // namespace rs::app
