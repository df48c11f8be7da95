/*
 * Registers builders for the effect, ball trail and background templates, which run when an object
 * of that name is made. An effect's look comes from a row of one table: its builder sets up the
 * picture and an optional particle child, and a component then drives alpha, scale and turn from
 * the elapsed time. Backgrounds are laid out by arithmetic on their number, so a given background
 * looks the same each time it is built.
 */
#include "app/scenes/level/EffectTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "board/Fish.h"
#include "platform/pool/Templates.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "play/GameScene.h"

namespace rs::app {
namespace {

// Drawing orders in this file: backgrounds -100, their fish -90, the ball's trail 9, the collision
// alert 12, effects 20, particles 21, compliments 25.
constexpr int kEffectOrder = 20;


// How a named effect looks: its picture grows (or turns) and fades while particles fly out.
struct EffectLook {
    const char* name;
    float duration;       // seconds the picture shows
    float scaleFrom, scaleTo;
    // A value of 1 or more means no fade, which also keeps the division in Apply away from zero.
    float fadeFrom;       // part of the duration after which the picture fades out
    float spin;           // degrees per second
    const char* particle; // nullptr: none
    int count;
    float speedMin, speedMax, gravity, size;
    Color tint;
    bool animateScale;    // false when the game tweens the effect's scale itself
};

constexpr Color kWhite = Color::White();
// The name is also the key: with "Effects/" in front it is both the template's name and its
// picture. "Spin", "BallCollisionAlert" and names starting with "Compliment" are compared as text
// further down, so renaming them loses their special handling.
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
    // Points into kEffects and is not owned.
    const EffectLook* look = nullptr;
    float time = 0;
    // A reused object still has the scale, alpha and angle of its last showing; applying time zero
    // at once keeps those from appearing.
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
        // The component is added before its look is assigned, so a call in between has nothing to
        // apply.
        if (!look) return;
        SceneObject& o = Object();
        // Stops at 1, so the picture holds its final scale and alpha after the duration, while the
        // blink and the turn follow the unclamped time.
        const float t = std::min(1.0f, time / look->duration);
        if (auto* sr = o.Get<SpriteRenderer>()) {
            float a = 1.0f;
            if (std::string_view(look->name) == "BallCollisionAlert") {
                // Alpha runs between 0.1 and 1.0, about once every 0.7 seconds, whatever the
                // duration.
                a = 0.55f + 0.45f * std::sin(time * 9.0f);  // the alert mark blinks while shown
            } else if (look->fadeFrom < 1.0f && t > look->fadeFrom) {
                // For "Combo" (0.6 s, fade from 0.3) at 0.39 s, t is 0.65 and alpha is 1 - 0.35 /
                // 0.7 = 0.5.
                a = 1.0f - (t - look->fadeFrom) / (1.0f - look->fadeFrom);
            }
            // "Spin" also fades in during its first third of a second and never gets above 0.8.
            if (std::string_view(look->name) == "Spin") a *= std::min(1.0f, time * 3.0f) * 0.8f;
            sr->color.a = std::max(0.0f, a);
        }
        if (look->animateScale) {
            // Halfway through "Combo" e is 0.75, so the scale is already 0.5 + 0.8 * 0.75 = 1.1 on
            // its way to 1.3.
            const float e = 1.0f - (1.0f - t) * (1.0f - t);  // eases out
            o.SetLocalScale(look->scaleFrom + (look->scaleTo - look->scaleFrom) * e);
        }
        // The angle comes from the total time, so it gathers no error: "Spin" makes five turns in
        // its 5 seconds. A negative spin turns the other way.
        if (look->spin != 0) o.SetLocalEuler({0, 0, look->spin * time});
    }
};

}  // namespace

void RegisterEffectTemplates() {
    for (const EffectLook& look : kEffects) {
        const std::string name = std::string("Effects/") + look.name;
        // The row can be captured by reference because kEffects lives as long as the program; the
        // name is local to the loop and has to be copied.
        Templates::Register(name, [&look, name](SceneObject& obj) {
            auto& sr = obj.Add<SpriteRenderer>();
            sr.SetSprite(name);
            sr.sortingOrder = std::string_view(look.name).starts_with("Compliment") ? kEffectOrder + 5 : kEffectOrder;
            // Overrides the line above, putting the alert below the other effects.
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
                // The cap keeps particles from outliving a short effect. A row with particles
                // needs a duration of at least 0.4, or this maximum would fall below the minimum.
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

// "SceneBg/ReefNN": the picture filling the view, with a few background fish.
void RegisterBackgroundTemplates() {
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SceneBg/Reef%02d", i);
        const std::string path = name;
        // Path and number are copied, since the builder runs after the loop has ended.
        Templates::Register(path, [path, i](SceneObject& obj) {
            SceneObject& pic = World::Create("Picture", &obj);
            auto& sr = pic.Add<SpriteRenderer>();
            sr.SetSprite(path);
            sr.sortingOrder = -100;
            // The picture is drawn for the 720x1280 canvas: fill the camera's height.
            const float h = 2.0f * GameSceneLayout::CameraSize();
            const Vec2 native = sr.NativeSize();
            // One factor for both axes keeps the picture's proportions. A picture without height
            // keeps its scale, which avoids dividing by zero.
            if (native.y > 0) pic.SetLocalScale(h / native.y);
            pic.SetLocalPosition({0, 0, 5});
            // Gives 3 to 5 fish: four for Reef01, five for Reef02, three for Reef03.
            const int fishCount = 3 + i % 3;
            for (int f = 0; f < fishCount; ++f) {
                SceneObject& fishObj = World::Create("BgFish" + std::to_string(f), &obj);
                auto& fsr = fishObj.Add<SpriteRenderer>();
                // Consecutive numbers wrap within 1 to 5, so no background shows the same fish
                // picture twice; Reef01 gets 2, 3, 4 and 5.
                fsr.SetSprite("Fish/BgFish_" + std::to_string(1 + (f + i) % 5));
                fsr.sortingOrder = -90;
                fsr.color = Color{1, 1, 1, 0.85f};
                // Evenly spaced from the left edge at -3; four fish stand at -3, -1.5, 0 and 1.5.
                const float x = -3.0f + 6.0f * static_cast<float>(f) / static_cast<float>(fishCount);
                // The remainder scatters heights between -3.5 and 2.8 without random numbers:
                // Reef01's fish get 1, 8, 5 and 2, hence -2.8, 2.1, 0 and -2.1.
                const float y = -3.5f + 7.0f * static_cast<float>((f * 37 + i * 11) % 10) / 10.0f;
                // Each fish has its own depth, 0.1 apart, and all differ from the picture's 5.
                fishObj.SetLocalPosition({x, y, 4.0f - 0.1f * static_cast<float>(f)});
                fishObj.SetLocalScale(0.6f + 0.1f * static_cast<float>(f % 3));
                fishObj.Add<Fish>();
            }
        });
    }
}

}  // namespace rs::app
