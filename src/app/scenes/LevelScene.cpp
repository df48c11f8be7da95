#include "app/scenes/LevelScene.h"

#include <cmath>
#include <limits>
#include <set>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

#include "app/scenes/TitleScene.h"
#include "board/Ball.h"
#include "board/BallEnums.h"
#include "board/Fish.h"
#include "board/GameMap.h"
#include "menus/ScreenSwitchBlackout.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/pool/Templates.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/script/ScriptHooks.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"
#include "play/FlyBall.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/GameScene.h"
#include "play/Shooter.h"
#include "play/sim/PlayStatus.h"
#include "progress/GlobalData.h"
#include "play/ui/LevelInterface.h"

namespace rs::app {
namespace {

constexpr const char* kColorBlindKey = "ColorBlindMode";
constexpr const char* kSymbolName = "ColorSymbol";
constexpr int kEffectOrder = 20;

// --- effects --------------------------------------------------------------------------------

// How a named effect looks: its picture grows (or turns) and fades while particles fly out.
struct EffectLook {
    const char* name;
    float duration;       // seconds the picture shows
    float scaleFrom, scaleTo;
    float fadeFrom;       // part of the duration after which the picture fades out
    float spin;           // degrees per second
    const char* particle; // nullptr: none
    int count;
    float speedMin, speedMax, gravity, size;
    Color tint;
    bool animateScale;    // false when the game tweens the effect's scale itself
};

constexpr Color kWhite = Color::White();
const EffectLook kEffects[] = {
    {"Combo", 0.6f, 0.5f, 1.3f, 0.3f, 0, "Effects/Particle_Spark", 14, 1.5f, 3.5f, 0, 0.22f, kWhite, true},
    {"HitBallNoCombo", 0.4f, 0.5f, 1.0f, 0.3f, 0, "Effects/Particle_Puff", 6, 0.5f, 1.2f, 0, 0.2f, kWhite, true},
    {"HitWall", 0.5f, 0.5f, 1.1f, 0.3f, 0, "Effects/Particle_Spark", 8, 1.0f, 2.5f, 0, 0.16f, kWhite, true},
    {"IceBreak", 0.8f, 0.7f, 1.3f, 0.4f, 0, "Effects/Particle_Shard", 12, 1.0f, 3.0f, 6.0f, 0.2f, kWhite, true},
    {"IcyBombExplode", 0.9f, 0.5f, 1.8f, 0.4f, 0, "Effects/Particle_Shard", 22, 2.0f, 5.0f, 4.0f, 0.24f, kWhite, true},
    {"HitBomb", 1.0f, 0.4f, 2.0f, 0.4f, 0, "Effects/Particle_Debris", 26, 2.0f, 6.0f, 5.0f, 0.26f, kWhite, true},
    {"CenterBreak", 1.5f, 0.5f, 2.2f, 0.5f, 60, "Effects/Particle_Sparkle", 30, 1.5f, 5.0f, 0, 0.3f, kWhite, true},
    {"Spin", 5.0f, 1.0f, 1.0f, 0.85f, 360, "Effects/Particle_Bubble", 20, 0.5f, 2.0f, -0.5f, 0.2f, kWhite, true},
    {"Win", 1.5f, 0.3f, 2.4f, 0.5f, 40, "Effects/Particle_Star", 40, 2.0f, 6.0f, 2.0f, 0.35f, kWhite, true},
    {"StarGlow", 2.0f, 0.5f, 1.4f, 0.5f, 90, "Effects/Particle_Sparkle", 10, 0.5f, 1.5f, 0, 0.2f, kWhite, true},
    {"StarGlow2", 2.0f, 0.6f, 1.6f, 0.5f, -60, nullptr, 0, 0, 0, 0, 0, kWhite, true},
    {"StarPassed", 1.0f, 0.5f, 1.5f, 0.4f, 120, "Effects/Particle_Star", 10, 1.0f, 2.5f, 0, 0.2f, kWhite, true},
    {"Compliment_1", 2.0f, 1, 1, 0.75f, 0, "Effects/Particle_Sparkle", 8, 1.0f, 2.0f, 0, 0.22f, kWhite, false},
    {"Compliment_2", 2.0f, 1, 1, 0.75f, 0, "Effects/Particle_Sparkle", 14, 1.0f, 2.5f, 0, 0.24f, kWhite, false},
    {"Compliment_3", 2.0f, 1, 1, 0.75f, 0, "Effects/Particle_Star", 20, 1.5f, 3.0f, 0, 0.28f, kWhite, false},
    {"ChangeColor", 0.6f, 0.5f, 1.2f, 0.4f, 180, nullptr, 0, 0, 0, 0, 0, kWhite, true},
    {"SplitBall", 0.6f, 0.5f, 1.3f, 0.4f, 0, "Effects/Particle_Shard", 8, 1.0f, 2.0f, 2.0f, 0.18f, kWhite, true},
    {"BallCollisionAlert", 0.8f, 0.9f, 1.1f, 2.0f, 0, nullptr, 0, 0, 0, 0, 0, kWhite, false},
};

// Grows, turns and fades an effect's picture over its duration; starts again each time the
// pooled object is shown.
class EffectAnim : public Component {
public:
    const EffectLook* look = nullptr;
    float time = 0;
    void OnShow() override {
        time = 0;
        Apply();
    }
    void Update(float dt) override {
        time += dt;
        Apply();
    }

private:
    void Apply() {
        if (!look) return;
        SceneObject& o = Object();
        const float t = std::min(1.0f, time / look->duration);
        if (auto* sr = o.Get<SpriteRenderer>()) {
            float a = 1.0f;
            if (std::string_view(look->name) == "BallCollisionAlert") {
                a = 0.55f + 0.45f * std::sin(time * 9.0f);  // the alert mark blinks while shown
            } else if (look->fadeFrom < 1.0f && t > look->fadeFrom) {
                a = 1.0f - (t - look->fadeFrom) / (1.0f - look->fadeFrom);
            }
            if (std::string_view(look->name) == "Spin") a *= std::min(1.0f, time * 3.0f) * 0.8f;
            sr->color.a = std::max(0.0f, a);
        }
        if (look->animateScale) {
            const float e = 1.0f - (1.0f - t) * (1.0f - t);  // eases out
            o.SetLocalScale(look->scaleFrom + (look->scaleTo - look->scaleFrom) * e);
        }
        if (look->spin != 0) o.SetLocalEuler({0, 0, look->spin * time});
    }
};

void RegisterEffects() {
    for (const EffectLook& look : kEffects) {
        const std::string name = std::string("Effects/") + look.name;
        Templates::Register(name, [&look, name](SceneObject& obj) {
            auto& sr = obj.Add<SpriteRenderer>();
            sr.SetSprite(name);
            sr.sortingOrder = std::string_view(look.name).starts_with("Compliment") ? kEffectOrder + 5 : kEffectOrder;
            if (std::string_view(look.name) == "BallCollisionAlert") sr.sortingOrder = 12;
            sr.color = look.tint;
            obj.Add<EffectAnim>().look = &look;
            if (look.particle) {
                // On a child, so the picture's scale does not scale the particles' flight.
                SceneObject& p = World::Create("Particles", &obj);
                auto& pe = p.Add<ParticleEffect>();
                pe.sprite = look.particle;
                pe.burstCount = look.count;
                pe.speedMin = look.speedMin;
                pe.speedMax = look.speedMax;
                pe.gravity = look.gravity;
                pe.startSize = look.size;
                pe.endSize = look.size * 0.3f;
                pe.lifetimeMin = 0.4f;
                pe.lifetimeMax = std::min(1.2f, look.duration);
                pe.spinMin = -180;
                pe.spinMax = 180;
                pe.sortingOrder = kEffectOrder + 1;
            }
        });
    }
    // The flying ball's trail; its colour follows the ball (LevelLooks).
    Templates::Register("Effects/BallTail", [](SceneObject& obj) {
        auto& tr = obj.Add<TrailRenderer>();
        tr.time = 0.22f;
        tr.startWidth = 0.42f;
        tr.endWidth = 0.04f;
        tr.startColor = Color{1, 1, 1, 0.55f};
        tr.endColor = Color{1, 1, 1, 0};
        tr.sortingOrder = 9;
    });
}

// --- backgrounds ------------------------------------------------------------------------------

// "SceneBg/ReefNN": the picture filling the view, with a few background fish.
void RegisterBackgrounds() {
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SceneBg/Reef%02d", i);
        const std::string path = name;
        Templates::Register(path, [path, i](SceneObject& obj) {
            SceneObject& pic = World::Create("Picture", &obj);
            auto& sr = pic.Add<SpriteRenderer>();
            sr.SetSprite(path);
            sr.sortingOrder = -100;
            // The picture is drawn for the 720x1280 canvas: fill the camera's height.
            const float h = 2.0f * GameSceneLayout::CameraSize();
            const Vec2 native = sr.NativeSize();
            if (native.y > 0) pic.SetLocalScale(h / native.y);
            pic.SetLocalPosition({0, 0, 5});
            const int fishCount = 3 + i % 3;
            for (int f = 0; f < fishCount; ++f) {
                SceneObject& fishObj = World::Create("BgFish" + std::to_string(f), &obj);
                auto& fsr = fishObj.Add<SpriteRenderer>();
                fsr.SetSprite("Fish/BgFish_" + std::to_string(1 + (f + i) % 5));
                fsr.sortingOrder = -90;
                fsr.color = Color{1, 1, 1, 0.85f};
                const float x = -3.0f + 6.0f * static_cast<float>(f) / static_cast<float>(fishCount);
                const float y = -3.5f + 7.0f * static_cast<float>((f * 37 + i * 11) % 10) / 10.0f;
                fishObj.SetLocalPosition({x, y, 4.0f - 0.1f * static_cast<float>(f)});
                fishObj.SetLocalScale(0.6f + 0.1f * static_cast<float>(f % 3));
                fishObj.Add<Fish>();
            }
        });
    }
}

// --- colour-blind symbols -----------------------------------------------------------------------

bool gColorBlind = false;
bool gColorBlindLoaded = false;

// The colour named by a ball picture ("Balls/Red", "Balls/Changing_Red_4", "Balls/Split_Red_2").
std::string ColourOfBallSprite(const std::string& sprite) {
    static const std::unordered_map<std::string, bool> kColours = [] {
        std::unordered_map<std::string, bool> m;
        for (int c = 1; c <= 10; ++c) m[std::string(ToString(static_cast<EColorType>(c)))] = true;
        return m;
    }();
    if (!sprite.starts_with("Balls/")) return {};
    std::string s = sprite.substr(6);
    for (const char* prefix : {"Changing_", "Split_"})
        if (s.starts_with(prefix)) {
            s = s.substr(std::string_view(prefix).size());
            s = s.substr(0, s.rfind('_'));
        }
    return kColours.count(s) ? s : std::string();
}

// --- the level's looks ----------------------------------------------------------------------------

// What the window shows of the level beyond the rules' objects: the aiming arrow, the laser line
// with its marker and launch glow, the queue's slot plates, the intro's level number, the
// trail's colour, and the colour-blind symbols; C toggles the symbols.
class LevelLooks : public Component {
public:
    SceneObject* arrowSprite = nullptr;
    LineRenderer* laser = nullptr;
    Text* intro = nullptr;
    float time = 0;
    bool decorated = false;

    void Update(float dt) override {
        time += dt;
        if (Input::GetKeyDown("C")) {
            SetColorBlindMode(!ColorBlindMode());
            Log::Info(std::string("Colour-blind mode ") + (ColorBlindMode() ? "on" : "off"));
        }
        if (!decorated) Decorate();
        UpdateIntro();
    }

    void LateUpdate(float) override {
        UpdateAim();
        UpdateTrail();
        UpdateSymbols();
    }

private:
    void Decorate() {
        Shooter* s = Shooter::mInstance;
        if (!s) return;
        decorated = true;
        if (s->m_ShootingArrow) {
            // The arrow's object sits at the launch point turned along the aim; the picture
            // reaches out from it.
            SceneObject& a = World::Create("ArrowSprite", s->m_ShootingArrow);
            auto& sr = a.Add<SpriteRenderer>();
            sr.SetSprite("Shooter/Arrow");
            sr.sortingOrder = 13;
            arrowSprite = &a;
        }
        if (s->endPointLaser) {
            auto& sr = s->endPointLaser->Add<SpriteRenderer>();
            sr.SetSprite("Shooter/LaserEnd");
            sr.sortingOrder = 14;
            s->endPointLaser->SetLocalScale(0.7f);
        }
        if (s->m_LaserOnEffect) {
            auto& sr = s->m_LaserOnEffect->Add<SpriteRenderer>();
            sr.SetSprite("Shooter/LaserOn");
            sr.sortingOrder = 11;
        }
        SceneObject& line = World::Create("ShootingLine");
        laser = &line.Add<LineRenderer>();
        laser->sortingOrder = 13;
        laser->SetWidth(0.09f);
        // Plates under the queue slots, in the bottom bar.
        for (std::size_t i = 0; i < s->m_ShootingQueue.size(); ++i) {
            SceneObject* slot = s->m_ShootingQueue[i];
            SceneObject& plate = World::Create("SlotPlate" + std::to_string(i), &s->Object());
            plate.SetLocalPosition(slot->LocalPosition() + Vec3{0, 0, 0.05f});
            auto& sr = plate.Add<SpriteRenderer>();
            sr.SetSprite(i == 0 ? "Shooter/SlotLaunch" : "Shooter/Slot");
            sr.sortingOrder = 8;
            const float ballWorld = 0.64f * slot->LocalScale().x;
            const Vec2 native = sr.NativeSize();
            if (native.x > 0) plate.SetLocalScale(ballWorld * 1.25f / native.x);
        }
    }

    void UpdateIntro() {
        GameLogic* logic = GameLogic::mInstance;
        const bool ready = logic && logic->CurStateName() == "Ready";
        if (ready && !intro) {
            SceneObject& canvas = UiFactory::CreateCanvas("IntroCanvas");
            intro = UiFactory::CreateText("LevelNumber", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {700, 200}),
                                          "<b>Level " + std::to_string(GlobalData::sCurLevel) + "</b>", 96,
                                          Color::Rgb255(255, 226, 120))
                        .Get<Text>();
            intro->shadow = true;
            introTime = 0;
        }
        if (!intro) return;
        introTime += Time::DeltaTime();
        // Pops in, holds, and fades as play begins.
        const float in = std::min(1.0f, introTime / 0.25f);
        intro->color.a = ready ? in : std::max(0.0f, intro->color.a - Time::DeltaTime() * 3.0f);
        if (intro->color.a <= 0 && !ready) {
            intro->Object().Root().SetActive(false);
        } else if (ready) {
            intro->Object().Root().SetActive(true);
        }
    }

    void UpdateAim() {
        Shooter* s = Shooter::mInstance;
        if (!s) return;
        if (arrowSprite) {
            auto* sr = arrowSprite->Get<SpriteRenderer>();
            const Vec2 native = sr ? sr->NativeSize() : Vec2{};
            if (native.x > 0 && native.y > 0) {
                const float len = std::max(0.01f, Shooter::arrowSize.x);
                arrowSprite->SetLocalScale(Vec3{len / native.x, Shooter::arrowSize.y / native.y, 1});
                arrowSprite->SetLocalPosition({len * 0.5f, 0, -0.01f});
                sr->color = s->mLineStartColor;
                sr->color.a = 0.9f;
            }
        }
        if (laser) {
            const bool show = s->mShootingLineReflection && s->mLineShown && Shooter::list.size() > 1;
            laser->SetPositions(show ? Shooter::list : std::vector<Vec3>{});
            laser->SetColors(s->mLineStartColor, s->mLineEndColor);
        }
        if (s->m_LaserOnEffect && s->m_LaserOnEffect->ActiveSelf()) {
            s->m_LaserOnEffect->SetLocalEuler({0, 0, time * 90.0f});
            s->m_LaserOnEffect->SetLocalScale(0.8f + 0.08f * std::sin(time * 5.0f));
        }
    }

    void UpdateTrail() {
        GS_Game* game = GS_Game::mInstance;
        if (!game || !game->mFlyBall) return;
        SceneObject& fly = game->mFlyBall->Object();
        if (auto* tr = fly.GetInChildren<TrailRenderer>()) {
            Color c = Ball::GetBallColor(Shooter::lastColorBall);
            c.a = 0.6f;
            tr->startColor = c;
            c.a = 0;
            tr->endColor = c;
        }
    }

    // Each ball picture of a colour gets its symbol on a child, kept in step every frame.
    void UpdateSymbols() {
        const bool on = ColorBlindMode();
        if (!on && !symbolsShown) return;
        symbolsShown = on;
        for (SceneObject* o : World::AllObjects()) {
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
            if (ss->SpriteName() != want) ss->SetSprite(want);
            ss->sortingOrder = sr->sortingOrder + 1;
            ss->color = Color{1, 1, 1, sr->color.a};
            sym->SetActive(true);
        }
    }

    bool symbolsShown = false;
    float introTime = 0;
};

void AddLevelLooks() { World::Create("LevelLooks").Add<LevelLooks>(); }

std::string gBotStyle = "greedy";

// Same-coloured group the shot would make at an empty slot, the shot included.
int GroupAt(const GameMap& map, const std::string& slot, EColorType color) {
    std::set<std::string> seen{slot};
    std::vector<std::string> todo{slot};
    int count = 1;
    while (!todo.empty()) {
        const std::string id = todo.back();
        todo.pop_back();
        for (const std::string& n : map.GetNeibourBalls(id, false)) {
            if (seen.contains(n)) continue;
            const Ball* b = map.GetBall(n);
            if (!b || b->mColorType != color || b->mBallType != EBallType::Color) continue;
            seen.insert(n);
            ++count;
            todo.push_back(n);
        }
    }
    return count;
}

// The reckless bot plays to lose: it lands where nothing bursts, as far to the side as it can, so
// the cluster grows into a side wall (tests of the losing path use it).
std::optional<float> RecklessAim() {
    GS_Game* game = GS_Game::mInstance;
    Shooter* shooter = Shooter::mInstance;
    if (!game || !game->CanShoot() || !shooter || !game->mMap || shooter->mQueue.empty()) return std::nullopt;
    const GameMap& map = *game->mMap;
    const EColorType color = shooter->mQueue.front();
    const SceneObject* center = map.GetCenter();
    static const std::uint32_t kBodies = Layers::Mask({"Ball", "BallCenter"});
    std::optional<float> best;
    float bestScore = -1e9f;
    for (int tenth = -800; tenth <= 800; tenth += 25) {
        const float aim = static_cast<float>(tenth) / 10.0f;
        const std::vector<Vec3> path = shooter->TraceAim(AimTarget(aim), true);
        if (path.size() < 2) continue;
        const Vec3 end = path.back(), prev = path[path.size() - 2];
        const Vec2 dir = (end - prev).xy().Normalized();
        const auto hit = Physics::Raycast(prev.xy(), dir, Vec3::Distance(prev, end) + 1.0f, kBodies, QueryTriggers::Ignore);
        if (!hit || !hit->object || hit->object->Layer() == Layers::BallCenter) continue;
        const std::string slot = map.GetBallIDByPosition(end);
        if (slot.empty()) continue;
        const int group = GroupAt(map, slot, color);
        float score = group >= 3 ? -100.0f * static_cast<float>(group) : 0.0f;
        // The side walls are the nearest: grow the cluster sideways.
        // and above the centre, where the shooter's line stays open.
        if (center) score += std::fabs(end.x - center->Position().x) + 0.5f * (end.y - center->Position().y);
        if (score > bestScore) {
            bestScore = score;
            best = aim;
        }
    }
    return best;
}

std::optional<float> BotAim() {
    if (gBotStyle == "reckless") return RecklessAim();
    const float a = BotChooseAim();
    if (std::isnan(a)) return std::nullopt;
    return a;
}

}  // namespace

bool SetBotStyle(const std::string& style) {
    if (style != "greedy" && style != "reckless") return false;
    gBotStyle = style;
    return true;
}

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
    gColorBlindLoaded = false;
    if (on) SetColorBlindMode(true);
}

void RegisterLevelScenes() {
    RegisterGameScene();
    InstallLevelInterface();
    RegisterEffects();
    RegisterBackgrounds();
    World::RegisterScene("Menu", [] { BuildTitleScreen(); });
    static std::uint64_t listener = 0;
    if (listener) World::RemoveSceneLoadedListener(listener);
    listener = World::AddSceneLoadedListener([](const std::string& scene) {
        if (scene == kLevelScene) AddLevelLooks();
    });
}

void PrepareLevel(int level) {
    if (level < 1 || level > 65535) level = 1;
    GlobalData::sCurLevel = static_cast<std::uint16_t>(level);
    GameLogic::LoadLevelData(static_cast<std::uint16_t>(level));
}

void PlayCurrentLevel() {
    ScreenSwitchBlackout::Show(1.5f, [] {
        PrepareLevel(GlobalData::sCurLevel);
        World::OpenScene(kLevelScene);
    });
}

void InstallLevelHooks() {
    ScriptHooks::currentState = [] { return CurrentStateName(); };
    ScriptHooks::statusJson = [] {
        auto j = nlohmann::json::parse(StatusJson(), nullptr, false);
        if (!j.is_object()) j = nlohmann::json::object();
        if (Shooter::mInstance) {
            const Vec2 p = LaunchPointCanvas();
            j["launch"] = {std::round(p.x), std::round(p.y)};
        }
        j["colorBlind"] = ColorBlindMode();
        return j.dump();
    };
    ScriptHooks::launchPoint = []() -> std::optional<Vec3> {
        if (!Shooter::mInstance) return std::nullopt;
        return Shooter::mInstance->LaunchPoint();
    };
    ScriptHooks::botShot = [] { return BotAim(); };
    ScriptHooks::botFinished = [] {
        const GameLogic* logic = GameLogic::mInstance;
        return World::CurrentScene() != kLevelScene || (logic && logic->mGameResult != EGameResult::NotYet);
    };
}

}  // namespace rs::app
