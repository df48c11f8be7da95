// A frame of a full board (1,400 ball sprites on a turning cluster) drawn at 720x1280 with SDL's
// software renderer, through the same path as the game: world walk, sort, draw.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "world/FreshWorld.h"

namespace {

namespace fs = std::filesystem;

// A shaded 64x64 ball picture in a scratch asset folder.
fs::path MakeAssets() {
    const fs::path dir = fs::temp_directory_path() / "reefspin-bench-assets";
    fs::create_directories(dir / "Balls");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32, d = std::sqrt(dx * dx + dy * dy);
            const auto shade = static_cast<Uint8>(255 * std::fmax(0.2f, 1 - std::sqrt((dx + 0.3f) * (dx + 0.3f) + (dy + 0.3f) * (dy + 0.3f))));
            px[y * 64 + x] = SDL_MapRGBA(s->format, shade, static_cast<Uint8>(shade / 2), 60, d < 1 ? 255 : 0);
        }
    IMG_SavePNG(s, (dir / "Balls" / "Red.png").c_str());
    SDL_FreeSurface(s);
    return dir;
}

void BuildBoard(int balls) {
    rs::SceneObject& cam = rs::World::Create("Cam");
    cam.SetTag("MainCamera");
    cam.Add<rs::Camera>().orthographicSize = 6.4f;
    rs::SceneObject& cluster = rs::World::Create("Cluster");
    // Rings of balls around the centre, as a 20-layer board lays them out.
    int made = 0;
    for (int layer = 1; made < balls; ++layer)
        for (int i = 0; i < 6 * layer && made < balls; ++i, ++made) {
            rs::SceneObject& b = rs::World::Create("Ball", &cluster);
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(6 * layer);
            const float r = 0.22f * static_cast<float>(layer);
            b.SetLocalPosition({r * std::cos(a), r * std::sin(a), 0});
            b.SetLocalScale(0.36f);
            auto& sr = b.Add<rs::SpriteRenderer>();
            sr.SetSprite("Balls/Red");
            sr.sortingOrder = i % 3;
        }
}

// A fresh world with the scratch assets and a 720x1280 software back end; none (the benchmark
// skipped) when SDL cannot make one.
std::unique_ptr<rs::sdl::SdlRenderBackend> FreshBackend(benchmark::State& state) {
    rs::FreshWorld();
    rs::Paths::SetAssetDir(MakeAssets());
    auto backend = rs::sdl::SdlRenderBackend::CreateSoftware(720, 1280);
    if (!backend) state.SkipWithError("no software renderer");
    return backend;
}

void RenderBoard(benchmark::State& state) {
    auto backend = FreshBackend(state);
    if (!backend) return;
    BuildBoard(static_cast<int>(state.range(0)));
    rs::SceneObject* cluster = rs::World::Find("Cluster");
    const bool turning = state.range(1) != 0;
    float angle = 0;
    for (auto _ : state) {
        if (turning) cluster->SetLocalEuler({0, 0, angle += 0.7f});
        rs::Renderer::RenderFrame(*backend);
    }
    state.SetLabel(turning ? "turning cluster" : "still cluster");
    backend.reset();
    rs::FreshWorld();
}

// A win effect: bursts that grow a pixel and turn a few degrees every frame over a still board.
// The picture copies must stay within their budget however long it plays: the counters give
// the copies' bytes at the end against the budget.
void RenderGrowingBursts(benchmark::State& state) {
    auto backend = FreshBackend(state);
    if (!backend) return;
    BuildBoard(400);
    std::vector<rs::SceneObject*> bursts;
    for (int k = 0; k < 12; ++k) {
        rs::SceneObject& b = rs::World::Create("Burst");
        b.SetLocalPosition({-3.0f + 0.5f * static_cast<float>(k), 2.0f, 0});
        b.Add<rs::SpriteRenderer>().SetSprite("Balls/Red");
        bursts.push_back(&b);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t k = 0; k < bursts.size(); ++k) {
            const float grow = static_cast<float>((frame + static_cast<int>(k) * 37) % 400);
            bursts[k]->SetLocalScale(0.2f + grow * 0.01f);
            bursts[k]->SetLocalEuler({0, 0, static_cast<float>(frame * 3 + static_cast<int>(k) * 11)});
        }
        rs::Renderer::RenderFrame(*backend);
    }
    state.counters["copies_MB"] = static_cast<double>(backend->PictureCopyBytes()) / (1024.0 * 1024.0);
    state.counters["budget_MB"] = static_cast<double>(backend->PictureCopyBudget()) / (1024.0 * 1024.0);
    backend.reset();
    rs::FreshWorld();
}

// Sparks of a burst: small pictures that spin, shrink and fade every frame, so that hardly two
// draws share a size and angle (no ready-made copy is worth keeping).
void RenderSparks(benchmark::State& state) {
    auto backend = FreshBackend(state);
    if (!backend) return;
    BuildBoard(400);
    std::vector<rs::SpriteRenderer*> sparks;
    for (int k = 0; k < static_cast<int>(state.range(0)); ++k) {
        rs::SceneObject& o = rs::World::Create("Spark");
        o.SetLocalPosition({-3.0f + 0.02f * static_cast<float>(k), -2.0f + 0.013f * static_cast<float>(k % 300), 0});
        auto& sr = o.Add<rs::SpriteRenderer>();
        sr.SetSprite("Balls/Red");
        sr.sortingOrder = 5;
        sparks.push_back(&sr);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t k = 0; k < sparks.size(); ++k) {
            const int age = (frame + static_cast<int>(k) * 7) % 40;
            rs::SceneObject& o = sparks[k]->Object();
            o.SetLocalScale(0.35f - 0.006f * static_cast<float>(age));
            o.SetLocalEuler({0, 0, static_cast<float>(k * 37) + 9.0f * static_cast<float>(frame)});
            sparks[k]->color.a = 1.0f - 0.02f * static_cast<float>(age);
        }
        rs::Renderer::RenderFrame(*backend);
    }
    state.counters["copies_MB"] = static_cast<double>(backend->PictureCopyBytes()) / (1024.0 * 1024.0);
    backend.reset();
    rs::FreshWorld();
}

}  // namespace

BENCHMARK(RenderSparks)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderBoard)->Args({1400, 1})->Args({1400, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(RenderGrowingBursts)->Iterations(1500)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
