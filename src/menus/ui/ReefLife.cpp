/*
 * Add creates the discs on the canvas and hands their rects to one Life component, which moves
 * them from then on. Life works out each position every frame in its own `at` fields and copies
 * them to the rects only when its DecorationPace says a beat is due. The rects are held as plain
 * pointers, so the discs must live as long as Life goes on updating. Sizes, speeds and places of
 * the bubbles are drawn from the shared Random source, so building and running this advances the
 * game's random sequence.
 */
#include "menus/ui/ReefLife.h"

#include "menus/ui/DecorationPace.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/render/DrawCommand.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"

namespace rs::ReefLife {
namespace {

// The ten ball colours and their generated pictures.
constexpr Color kBallColors[] = {
    Color::Rgb255(99, 208, 72),  Color::Rgb255(255, 67, 89),   Color::Rgb255(121, 72, 241), Color::Rgb255(239, 236, 78),
    Color::Rgb255(26, 56, 191),  Color::Rgb255(59, 148, 235),  Color::Rgb255(119, 81, 85),  Color::Rgb255(240, 134, 51),
    Color::Rgb255(242, 193, 192), Color::Rgb255(255, 255, 255),
};
// Must keep the order of kBallColors, since one index picks from both: 3 is yellow in each.
constexpr const char* kBallArt[] = {"Green", "Red", "Purple", "Yellow", "DeepBlue", "Blue", "Brown", "Orange", "Pink", "White"};

// Moves the bubbles and turns the ring.
class Life : public Component {
public:
    // `at` is the computed position, ahead of what the rect shows between beats; `baseX` is the
    // line the bubble sways about.
    struct Bubble {
        UiRect* rect;
        float speed, phase, baseX;
        Vec2 at;
    };
    struct RingBall {
        UiRect* rect;
        float radius, angle;
        Vec2 at;
    };
    std::vector<Bubble> bubbles;
    std::vector<RingBall> ring;
    Vec2 centre;
    float time = 0;
    DecorationPace pace;

    void Update(float dt) override {
        time += dt;
        for (Bubble& b : bubbles) {
            b.at.y += b.speed * dt;
            b.at.x = b.baseX + 10.0f * std::sin(time * 1.7f + b.phase);
            // A bubble past the top starts again below the bottom edge on a new column, keeping
            // its speed and phase. The limit is 40 above the highest starting height, more than
            // the largest bubble's 34.
            if (b.at.y > 1320) {
                b.at.y = Random::Range(-80.0f, -20.0f);
                b.baseX = Random::Range(20.0f, 700.0f);
            }
        }
        for (RingBall& r : ring) {
            // The test is on the scaled radius. At scale 1 the ring at 135 turns by -22 degrees a
            // second and the one at 205 by 14; they turn opposite ways for scales from about 0.74
            // to 1.11, where 150 lies between the two radii.
            r.angle += dt * (r.radius > 150 ? 14.0f : -22.0f);
            const float a = r.angle * 3.14159265f / 180.0f;
            r.at = {centre.x + r.radius * std::cos(a), centre.y + r.radius * std::sin(a)};
        }
        // Ask once per update: Due uses up the beat, so a second call in the same frame would get
        // false.
        if (!pace.Due()) return;
        for (Bubble& b : bubbles) b.rect->anchoredPosition = b.at;
        for (RingBall& r : ring) r.rect->anchoredPosition = r.at;
    }
};

Image& Disc(const std::string& name, SceneObject& parent, const RectLayout& r, Color color) {
    Image& img = UiFactory::CreateObject(name, parent, r).Add<Image>();
    img.SetSprite(kImageSoftDisc);
    img.color = color;
    img.raycastTarget = false;
    return img;
}

bool Art(Image& img, const std::string& sprite) {
    if (!Resources::Locate(sprite, {".png"}) || !img.SetSprite(sprite)) return false;
    img.color = Color::White();
    return true;
}

}  // namespace

void Add(SceneObject& canvas, Vec2 ringCentre, float scale) {
    auto& life = canvas.Add<Life>();
    life.centre = ringCentre;
    for (int i = 0; i < 18; ++i) {
        const float size = Random::Range(10.0f, 34.0f);
        const float x = Random::Range(20.0f, 700.0f);
        Image& b = Disc("Bubble", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, {x, Random::Range(0.0f, 1280.0f)}, {size, size}),
                        Color{0.85f, 0.97f, 1.0f, 0.45f});
        UiRect* rect = b.Object().Get<UiRect>();
        // A phase from nearly a full turn in radians keeps the bubbles from swaying in step.
        life.bubbles.push_back({rect, Random::Range(40.0f, 110.0f), Random::Range(0.0f, 6.28f), x, rect->anchoredPosition});
    }
    Image& centre = Disc("Centre", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, ringCentre, {190 * scale, 190 * scale}),
                         Color::Rgb255(255, 214, 120, 240));
    Art(centre, "Balls/Center");
    for (int ringNo = 0; ringNo < 2; ++ringNo) {
        const int count = ringNo == 0 ? 10 : 16;
        const float radius = (ringNo == 0 ? 135.0f : 205.0f) * scale;
        for (int i = 0; i < count; ++i) {
            // Steps of 3 through ten colours meet each one once before repeating: the inner ring
            // runs 0, 3, 6, 9, 2, 5, 8, 1, 4, 7. The outer ring starts at 5, and with 16 balls it
            // uses six colours twice.
            const std::size_t colour = static_cast<std::size_t>((i * 3 + ringNo * 5) % 10);
            Image& img = Disc("Ball", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, ringCentre, {78 * scale, 78 * scale}), kBallColors[colour]);
            if (!Art(img, std::string("Balls/") + kBallArt[colour])) {
                // A glint up and to the left makes a disc read as a ball.
                Disc("Glint", img.Object(), RectLayout::At({0.34f, 0.68f}, {0.5f, 0.5f}, {}, {26 * scale, 26 * scale}), Color{1, 1, 1, 0.75f});
            }
            UiRect* rect = img.Object().Get<UiRect>();
            // Angles are spread evenly, 36 degrees apart for 10 balls and 22.5 for 16. Every ball
            // is created at the centre and moves out to its ring when Life first writes the rects.
            life.ring.push_back({rect, radius, 360.0f * static_cast<float>(i) / static_cast<float>(count), rect->anchoredPosition});
        }
    }
}

}  // namespace rs::ReefLife
