/*
 * Turns the active scene into draw commands and feeds them to a back end. CollectUnsorted walks
 * the world's objects and turns each drawing component into commands in target pixels;
 * DrawingOrder then works out their sequence as indices. RenderFrame passes the world's commands
 * on in that sequence, followed by the interface's in the order they were collected. CollectWorld
 * instead leaves the sorted commands at the end of the caller's vector.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace rs {
namespace {

Color gClear = Color::Rgb255(8, 24, 48);

// Camera pixels count up from the bottom and command pixels down from the top, so y is flipped: on
// a 960-high screen, 200 becomes 760. The height must be that of the screen WorldToScreen uses.
struct View {
    const Camera& cam;
    float height;
    Vec2 ToPixels(Vec3 w) const {
        const Vec2 s = cam.WorldToScreen(w);
        return {s.x, height - s.y};
    }
};

// A ribbon through points: width and colour given per point. Joints use the mean of the two
// segment normals, which is enough for the gentle bends of aiming lines and trails.
void DrawRibbon(const View& v, const std::vector<Vec3>& pts, const std::vector<float>& widths,
            const std::vector<Color>& colors, DrawCommand& cmd) {
    const std::size_t n = pts.size();
    if (n < 2) return;
    std::vector<Vec2> px(n);
    for (std::size_t i = 0; i < n; ++i) px[i] = v.ToPixels(pts[i]);
    const float ppu = v.cam.PixelsPerUnit();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 dir;
        // Both directions are made unit length before adding, so a long segment doesn't outweigh a
        // short one at the joint. The first and last points have one segment and take its
        // direction.
        if (i > 0) dir += (px[i] - px[i - 1]).Normalized();
        if (i + 1 < n) dir += (px[i + 1] - px[i]).Normalized();
        dir = dir.Normalized();
        const Vec2 normal{-dir.y, dir.x};
        // Widths are in world units; half goes to each side of the point.
        const float half = widths[i] * ppu * 0.5f;
        // The texture runs by point number, not by distance: three points get 0, 0.5 and 1 however
        // they are spaced. The early return for n < 2 keeps the divisor above zero.
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        cmd.vertices.push_back({px[i] + normal * half, colors[i], {u, 0}});
        cmd.vertices.push_back({px[i] - normal * half, colors[i], {u, 1}});
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices 2i and 2i + 1, so the first segment is triangles (0, 1, 2) and (1,
        // 3, 2). The numbering starts at 0, so cmd must come in without vertices.
        const int a = static_cast<int>(2 * i);
        cmd.indices.insert(cmd.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}

void AddSprite(const View& v, const SpriteRenderer& sr, std::vector<DrawCommand>& out) {
    if (!sr.Sprite() || sr.color.a <= 0) return;
    const SceneObject& o = sr.Object();
    const Vec3 pos = o.Position();
    const Vec3 scale = o.LossyScale();
    const Vec2 native = sr.NativeSize();
    const float ppu = v.cam.PixelsPerUnit();
    DrawCommand c;
    c.kind = DrawKind::Sprite;
    c.sortingOrder = sr.sortingOrder;
    c.z = pos.z;
    c.image = sr.SpriteName();
    c.color = sr.color;
    c.center = v.ToPixels(pos);
    // Size takes the scale without its sign; a negative x scale is expressed through flipX below.
    c.size = {native.x * std::fabs(scale.x) * ppu, native.y * std::fabs(scale.y) * ppu};
    // Commands turn clockwise, hence the change of sign.
    c.angle = -o.RotationZ();
    // A mirrored sprite on an object with negative x scale is mirrored twice, so the two cancel
    // out.
    c.flipX = sr.flipX != (scale.x < 0);
    if (c.size.x < 0.01f || c.size.y < 0.01f) return;
    out.push_back(std::move(c));
}

// Lines and trails alike: one ribbon, drawn at depth z.
void AddRibbon(const View& v, const Ribbon& r, float z, std::vector<DrawCommand>& out) {
    if (r.points.size() < 2) return;
    DrawCommand c;
    c.kind = DrawKind::Geometry;
    c.sortingOrder = r.sortingOrder;
    c.z = z;
    DrawRibbon(v, r.points, r.widths, r.colors, c);
    out.push_back(std::move(c));
}

void AddLine(const View& v, const LineRenderer& lr, std::vector<DrawCommand>& out) {
    const Ribbon r = lr.ToRibbon();
    // The size check comes first because front() on an empty vector is undefined. The whole line
    // is sorted at the depth of its first point.
    if (r.points.size() >= 2) AddRibbon(v, r, r.points.front().z, out);
}

void AddTrail(const View& v, const TrailRenderer& tr, double now, std::vector<DrawCommand>& out) {
    if (tr.Points().size() < 2 || tr.time <= 0) return;
    const Ribbon r = tr.ToRibbon(now);
    // A trail is sorted at the depth of its last point, whereas a line uses its first.
    AddRibbon(v, r, r.points.back().z, out);
}

void AddParticles(const View& v, const ParticleEffect& pe, std::vector<DrawCommand>& out) {
    const float ppu = v.cam.PixelsPerUnit();
    const std::string image = pe.sprite.empty() ? std::string(kImageSoftDisc) : pe.sprite;
    for (const auto& p : pe.Particles()) {
        const float size = pe.SizeOf(p) * ppu;
        const Color col = pe.ColorOf(p);
        // Faded or vanishingly small particles make no command. With the default style, a particle
        // halfway through its life has alpha 0.5 and size 0.2, which is 15 pixels at 75 pixels per
        // unit.
        if (size < 0.01f || col.a <= 0) continue;
        DrawCommand c;
        c.kind = DrawKind::Sprite;
        c.sortingOrder = pe.sortingOrder;
        // Each particle is a command with its own depth, so other things of the same sortingOrder
        // can be drawn between two particles of one effect.
        c.z = p.position.z;
        c.image = image;
        c.color = col;
        c.center = v.ToPixels(p.position);
        c.size = {size, size};
        c.angle = -p.rotation;
        out.push_back(std::move(c));
    }
}

// What a component draws, told by its exact type (none of the drawing components has subclasses):
// the type's answer is looked up once, not cast for on every component of every frame.
enum class Drawn { Nothing, Sprite, Line, Trail, Particles };

// typeid gives the object's real class, and only an exact match counts: a class derived from
// SpriteRenderer would come out as Nothing and not be drawn. A new drawing component needs an
// entry here, in Drawn and in CollectUnsorted's switch.
Drawn DrawnBy(const Component& c) {
    static std::unordered_map<std::type_index, Drawn> known;
    const std::type_index t(typeid(c));
    if (auto it = known.find(t); it != known.end()) return it->second;
    Drawn d = Drawn::Nothing;
    if (t == typeid(SpriteRenderer)) d = Drawn::Sprite;
    else if (t == typeid(LineRenderer)) d = Drawn::Line;
    else if (t == typeid(TrailRenderer)) d = Drawn::Trail;
    else if (t == typeid(ParticleEffect)) d = Drawn::Particles;
    known.emplace(t, d);
    return d;
}

// The world's commands from `first` on, in drawing order: by sortingOrder, then farther z first,
// then as collected. Sorted as indices, the commands themselves staying where they are.
void DrawingOrder(const std::vector<DrawCommand>& cmds, std::size_t first, std::vector<std::uint32_t>& order) {
    order.clear();
    for (std::size_t i = first; i < cmds.size(); ++i) order.push_back(static_cast<std::uint32_t>(i));
    // The sort must be stable for ties to keep their collected order. Commands with (sortingOrder,
    // z) of (1, 0), (0, 2) and (0, 5) come out as indices 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&cmds](std::uint32_t a, std::uint32_t b) {
        const DrawCommand& x = cmds[a];
        const DrawCommand& y = cmds[b];
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return x.z > y.z;
    });
}

void CollectUnsorted(const Camera& camera, std::vector<DrawCommand>& out) {
    const View v{camera, Camera::ScreenSize().y};
    // Read once, so that all trails in the frame are measured against the same moment.
    const double now = Time::GameTime();
    for (SceneObject* o : World::AllObjects()) {
        if (!o->ActiveInHierarchy()) continue;
        for (const auto& comp : o->Components()) {
            if (!comp->Enabled()) continue;
            Component& c = *comp;
            switch (DrawnBy(c)) {
                // The static_casts here rely on DrawnBy having matched the exact type.
                case Drawn::Sprite: AddSprite(v, static_cast<const SpriteRenderer&>(c), out); break;
                case Drawn::Line: AddLine(v, static_cast<const LineRenderer&>(c), out); break;
                case Drawn::Trail: AddTrail(v, static_cast<const TrailRenderer&>(c), now, out); break;
                case Drawn::Particles: AddParticles(v, static_cast<const ParticleEffect&>(c), out); break;
                case Drawn::Nothing: break;
            }
        }
    }
}

}  // namespace

void Renderer::SetClearColor(Color c) { gClear = c; }

void Renderer::CollectWorld(const Camera& camera, std::vector<DrawCommand>& out) {
    // Commands already in `out` stay in front, untouched and unsorted; only those added from here
    // on are reordered.
    const std::size_t first = out.size();
    CollectUnsorted(camera, out);
    std::vector<std::uint32_t> order;
    DrawingOrder(out, first, order);
    std::vector<DrawCommand> sorted;
    sorted.reserve(order.size());
    // The commands go through a second vector because moving them straight into place would
    // overwrite some not yet read. Both ranges have the same length, so `out` keeps its size.
    for (std::uint32_t i : order) sorted.push_back(std::move(out[i]));
    std::move(sorted.begin(), sorted.end(), out.begin() + static_cast<std::ptrdiff_t>(first));
}

void Renderer::RenderFrame(RenderBackend& backend) {
    const Vec2 size = backend.OutputSize();
    // Must come before anything is collected, since the cameras turn world positions into pixels
    // with this size.
    Camera::SetScreenSize(size);
    Camera* cam = Camera::Main();
    // Without an active camera the frame is still cleared, with gClear, and the interface still
    // drawn; only the world is left out.
    backend.Begin(cam ? cam->backgroundColor : gClear);
    // One frame's commands at a time: the buffers keep their room from frame to frame.
    static std::vector<DrawCommand> cmds;
    static std::vector<std::uint32_t> order;
    cmds.clear();
    if (cam) CollectUnsorted(*cam, cmds);
    DrawingOrder(cmds, 0, order);
    // Taken commands are moved from but stay in the vector, so the remaining indices still hold
    // and `world` below marks where the interface's commands begin.
    for (std::uint32_t i : order) backend.Take(std::move(cmds[i]));
    const std::size_t world = cmds.size();
    UiSystem::CollectDraws(cmds);
    // These skip the sort: handed over after the world, they land on top of it whatever their
    // sortingOrder.
    for (std::size_t i = world; i < cmds.size(); ++i) backend.Take(std::move(cmds[i]));
    cmds.clear();
    backend.End();
}

}  // namespace rs
