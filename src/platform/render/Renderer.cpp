#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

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
        if (i > 0) dir += (px[i] - px[i - 1]).Normalized();
        if (i + 1 < n) dir += (px[i + 1] - px[i]).Normalized();
        dir = dir.Normalized();
        const Vec2 normal{-dir.y, dir.x};
        const float half = widths[i] * ppu * 0.5f;
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        cmd.vertices.push_back({px[i] + normal * half, colors[i], {u, 0}});
        cmd.vertices.push_back({px[i] - normal * half, colors[i], {u, 1}});
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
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
    c.size = {native.x * std::fabs(scale.x) * ppu, native.y * std::fabs(scale.y) * ppu};
    c.angle = -o.RotationZ();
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
    if (r.points.size() >= 2) AddRibbon(v, r, r.points.front().z, out);
}

void AddTrail(const View& v, const TrailRenderer& tr, double now, std::vector<DrawCommand>& out) {
    if (tr.Points().size() < 2 || tr.time <= 0) return;
    const Ribbon r = tr.ToRibbon(now);
    AddRibbon(v, r, r.points.back().z, out);
}

void AddParticles(const View& v, const ParticleEffect& pe, std::vector<DrawCommand>& out) {
    const float ppu = v.cam.PixelsPerUnit();
    const std::string image = pe.sprite.empty() ? std::string(kImageSoftDisc) : pe.sprite;
    for (const auto& p : pe.Particles()) {
        const float size = pe.SizeOf(p) * ppu;
        const Color col = pe.ColorOf(p);
        if (size < 0.01f || col.a <= 0) continue;
        DrawCommand c;
        c.kind = DrawKind::Sprite;
        c.sortingOrder = pe.sortingOrder;
        c.z = p.position.z;
        c.image = image;
        c.color = col;
        c.center = v.ToPixels(p.position);
        c.size = {size, size};
        c.angle = -p.rotation;
        out.push_back(std::move(c));
    }
}

}  // namespace

void Renderer::SetClearColor(Color c) { gClear = c; }

void Renderer::CollectWorld(const Camera& camera, std::vector<DrawCommand>& out) {
    const View v{camera, Camera::ScreenSize().y};
    const std::size_t first = out.size();
    const double now = Time::GameTime();
    for (SceneObject* o : World::AllObjects()) {
        if (!o->ActiveInHierarchy()) continue;
        for (const auto& comp : o->Components()) {
            if (!comp->Enabled()) continue;
            Component* c = comp.get();
            if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) AddSprite(v, *sr, out);
            else if (auto* lr = dynamic_cast<LineRenderer*>(c)) AddLine(v, *lr, out);
            else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) AddTrail(v, *tr, now, out);
            else if (auto* pe = dynamic_cast<ParticleEffect*>(c)) AddParticles(v, *pe, out);
        }
    }
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const DrawCommand& a, const DrawCommand& b) {
                         if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                         return a.z > b.z;
                     });
}

void Renderer::RenderFrame(RenderBackend& backend) {
    const Vec2 size = backend.OutputSize();
    Camera::SetScreenSize(size);
    Camera* cam = Camera::Main();
    backend.Begin(cam ? cam->backgroundColor : gClear);
    std::vector<DrawCommand> cmds;
    if (cam) CollectWorld(*cam, cmds);
    UiSystem::CollectDraws(cmds);
    for (const DrawCommand& c : cmds) backend.Draw(c);
    backend.End();
}

}  // namespace rs
