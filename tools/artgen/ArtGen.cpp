// reefspin_artgen OUT_DIR [--force] [--only PREFIX]...
// Draws every picture and synthesises every sound of the game into OUT_DIR, with a manifest.
// Output is the same on every run: each picture and sound has its own fixed seed.
#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Names.h"
#include "Registry.h"
#include "Text.h"

namespace fs = std::filesystem;
using namespace rs::art;

namespace {

// Bump when the look of anything changes without the generator binary changing.
constexpr int kArtVersion = 1;

// Outcome of one asset. Images fill the size and mean, sounds the rate, samples and peak; ok stays
// false until the file has been saved.
struct Result {
    bool ok = false;
    int width = 0, height = 0;
    int rate = 0;
    size_t samples = 0;
    float peak = 0;
    Rgba mean{0, 0, 0, 0};
};

// Weights each colour by its alpha so that transparent pixels do not tint the mean: one opaque red
// and one clear pixel give pure red with alpha 0.5. A fully clear canvas returns zeros, which
// avoids dividing by zero.
Rgba MeanColour(const Canvas& c) {
    double r = 0, g = 0, b = 0, a = 0;
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            const Rgba& p = c.At(x, y);
            r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
        }
    if (a <= 0) return {0, 0, 0, 0};
    return {float(r / a), float(g / a), float(b / a), float(a / (double(c.W()) * c.H()))};
}

std::string JsonEscape(const std::string& s) {
    std::string o;
    for (char ch : s) {
        if (ch == '"' || ch == '\\') o.push_back('\\');
        o.push_back(ch);
    }
    return o;
}

// Decides whether a run can be skipped. The stamp must be no older than the running binary, so
// rebuilding the generator forces a redraw, and it must hold the current art version. Outputs are
// checked for existence only: an edited picture does not trigger a redraw.
bool UpToDate(const fs::path& out, const std::vector<AssetSpec>& assets) {
    std::error_code ec;
    fs::path stamp = out / ".artgen-stamp";
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !fs::exists(stamp, ec)) return false;
    if (fs::last_write_time(stamp, ec) < fs::last_write_time(exe, ec) || ec) return false;
    std::ifstream f(stamp);
    int version = 0;
    f >> version;
    if (version != kArtVersion) return false;
    if (!fs::exists(out / "manifest.json", ec)) return false;
    for (const auto& s : assets)
        if (!fs::exists(out / FilePath(s), ec)) return false;
    return true;
}

// Expects res to run parallel to assets, with res[i] describing assets[i].
void WriteManifest(const fs::path& out, const std::vector<AssetSpec>& assets, const std::vector<Result>& res) {
    std::ofstream f(out / "manifest.json");
    f << "{\n  \"version\": " << kArtVersion << ",\n  \"pixelsPerUnit\": 100,\n  \"ballDiameterPx\": " << kBallPx
      << ",\n  \"centerPx\": " << kCenterPx << ",\n";
    // Fish marker points of the centre template, in the centre's local units (x right, y up).
    f << "  \"centerFishMarkers\": {\n"
         "    \"FishPos_1\": {\"x\": 0.0, \"y\": 0.0, \"scale\": 1.0},\n"
         "    \"FishPos_2_1\": {\"x\": -0.22, \"y\": 0.12, \"scale\": 0.8},\n"
         "    \"FishPos_2_2\": {\"x\": 0.22, \"y\": -0.12, \"scale\": 0.8},\n"
         "    \"FishPos_3_1\": {\"x\": 0.0, \"y\": 0.3, \"scale\": 0.7},\n"
         "    \"FishPos_3_2\": {\"x\": -0.26, \"y\": -0.16, \"scale\": 0.7},\n"
         "    \"FishPos_3_3\": {\"x\": 0.26, \"y\": -0.16, \"scale\": 0.7}\n  },\n";
    f << "  \"files\": [\n";
    for (size_t i = 0; i < assets.size(); ++i) {
        const AssetSpec& s = assets[i];
        const Result& r = res[i];
        // An entry has to fit in 511 characters; snprintf cuts off anything longer.
        char buf[512];
        if (s.kind == AssetKind::Image) {
            std::snprintf(buf, sizeof buf,
                          "    {\"name\": \"%s\", \"path\": \"%s\", \"kind\": \"image\", \"width\": %d, \"height\": %d, "
                          "\"mean\": [%.3f, %.3f, %.3f, %.3f]}",
                          JsonEscape(s.name).c_str(), JsonEscape(FilePath(s)).c_str(), r.width, r.height, r.mean.r,
                          r.mean.g, r.mean.b, r.mean.a);
        } else {
            // The duration is samples over rate, so 66150 samples at 44100 give 1.500; the max
            // keeps a zero rate from dividing by zero.
            std::snprintf(buf, sizeof buf,
                          "    {\"name\": \"%s\", \"path\": \"%s\", \"kind\": \"%s\", \"rate\": %d, \"samples\": %zu, "
                          "\"seconds\": %.3f, \"loop\": %s}",
                          JsonEscape(s.name).c_str(), JsonEscape(FilePath(s)).c_str(),
                          s.kind == AssetKind::Music ? "music" : "sound", r.rate, r.samples,
                          double(r.samples) / std::max(1, r.rate), s.kind == AssetKind::Music ? "true" : "false");
        }
        f << buf << (i + 1 < assets.size() ? ",\n" : "\n");
    }
    f << "  ]\n}\n";
}

}  // namespace

// Returns 0 on success or when nothing needs doing, 1 when an asset is missing, unlisted or
// failed, and 2 for bad arguments.
int main(int argc, char** argv) {
    fs::path out;
    bool force = false;
    std::vector<std::string> only;
    // The last plain argument wins as OUT_DIR. An --only with nothing after it falls through to
    // the usage message.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--force")) force = true;
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only.push_back(argv[++i]);
        else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: %s OUT_DIR [--force] [--only PREFIX]...\n", argv[0]);
            return 2;
        } else out = argv[i];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s OUT_DIR [--force] [--only PREFIX]...\n", argv[0]);
        return 2;
    }

    auto t0 = std::chrono::steady_clock::now();
    std::vector<AssetSpec> all = AllAssets();
    if (only.empty() && !force && UpToDate(out, all)) {
        std::printf("artgen: %zu assets in %s are up to date\n", all.size(), out.string().c_str());
        return 0;
    }

    // Filled here and only read afterwards, so the worker threads can share it without a lock.
    Registry reg;
    AddBallArt(reg);
    AddFishArt(reg);
    AddBackgroundArt(reg);
    AddEffectArt(reg);
    AddInterfaceArt(reg);
    AddSoundEffects(reg);
    AddMusic(reg);
    AddIconArt(reg);

    std::vector<AssetSpec> assets;
    for (const auto& s : all) {
        bool take = only.empty();
        // Searching from position 0 makes this a prefix test. Several prefixes add up, and if none
        // matches, the run writes no assets and still succeeds.
        for (const auto& p : only) take |= s.name.rfind(p, 0) == 0;
        if (take) assets.push_back(s);
    }

    // The name list and the painters must agree exactly.
    int problems = 0;
    for (const auto& s : assets) {
        bool has = s.kind == AssetKind::Image ? reg.images.count(s.name) : reg.sounds.count(s.name);
        if (!has) std::fprintf(stderr, "artgen: nothing draws \"%s\"\n", s.name.c_str()), ++problems;
    }
    for (auto& [name, fn] : reg.images) {
        bool listed = false;
        // Compares against all, not assets: under --only, painters that were not selected would
        // otherwise be reported as unlisted.
        for (const auto& s : all) listed |= (s.name == name);
        if (!listed) std::fprintf(stderr, "artgen: \"%s\" is drawn but not listed in Names.h\n", name.c_str()), ++problems;
    }
    if (problems) return 1;


    std::error_code ec;
    for (const auto& s : assets) fs::create_directories((out / FilePath(s)).parent_path(), ec);
    // Started before the workers and shut down after they are joined, so its lifetime spans all
    // their work.
    IMG_Init(IMG_INIT_PNG);
    TextAvailable();

    // Sized up front and never resized; each worker writes only the slots of the jobs it took, so
    // no lock is needed.
    std::vector<Result> results(assets.size());
    std::atomic<size_t> next{0};
    // Heavy jobs first so that the threads finish together.
    std::vector<size_t> order(assets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Images weigh their pixel count: 1024x1024 is 1048576 and goes before the sounds at 1e5,
    // while 256x256 is 65536 and goes after them.
    auto weight = [&](const AssetSpec& s) {
        return s.kind == AssetKind::Music ? 1e8 : (s.kind == AssetKind::Sound ? 1e5 : double(s.width) * s.height);
    };
    // Sorts indices, not assets, so results still line up with assets. Equal weights keep their
    // list order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return weight(assets[a]) > weight(assets[b]); });
    auto worker = [&] {
        // fetch_add hands each position to exactly one thread; a thread stops once its number is
        // past the end.
        for (size_t k; (k = next.fetch_add(1)) < order.size();) {
            size_t i = order[k];
            const AssetSpec& s = assets[i];
            Result& r = results[i];
            std::string path = (out / FilePath(s)).string();
            if (s.kind == AssetKind::Image) {
                Canvas c = reg.images.at(s.name)();
                r.width = c.W(), r.height = c.H(), r.mean = MeanColour(c);
                // A picture of the wrong size is not saved, and ok stays false, so it is counted
                // as failed below.
                if (c.W() != s.width || c.H() != s.height) {
                    std::fprintf(stderr, "artgen: \"%s\" came out %dx%d, expected %dx%d\n", s.name.c_str(), c.W(), c.H(),
                                 s.width, s.height);
                    continue;
                }
                r.ok = SavePng(c, path);
            } else {
                Audio a = reg.sounds.at(s.name)();
                r.rate = a.rate, r.samples = a.samples.size();
                for (float v : a.samples) r.peak = std::max(r.peak, std::fabs(v));
                // A sound without samples counts as a failure and is not written.
                r.ok = !a.samples.empty() && SaveWav(a, path);
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp still gives one
    // thread.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    ShutdownText();
    IMG_Quit();

    int failed = 0;
    for (size_t i = 0; i < assets.size(); ++i)
        if (!results[i].ok) std::fprintf(stderr, "artgen: failed: %s\n", assets[i].name.c_str()), ++failed;
    // Leaves before the manifest and the stamp, so a failed run never records itself as complete.
    if (failed) return 1;
    if (only.empty() && !WriteScalableIcon((out / "Icons" / "reefspin.svg").string())) {
        std::fprintf(stderr, "artgen: failed: Icons/reefspin.svg\n");
        return 1;
    }

    // A run limited by --only has results for its selection alone, so it leaves the manifest and
    // stamp as they were. The stamp comes last, after everything it vouches for.
    if (only.empty()) {
        WriteManifest(out, assets, results);
        std::ofstream(out / ".artgen-stamp") << kArtVersion << "\n";
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("artgen: wrote %zu assets to %s in %.2f s on %u threads\n", assets.size(), out.string().c_str(), secs, n);
    return 0;
}
