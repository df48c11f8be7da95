#include "platform/resources/Resources.h"

#include <fstream>
#include <iterator>
#include <map>

#include "platform/Paths.h"

namespace rs {
namespace fs = std::filesystem;
namespace {

std::map<std::string, std::optional<ImageInfo>, std::less<>>& ImageCache() {
    static std::map<std::string, std::optional<ImageInfo>, std::less<>> c;
    return c;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    // In blocks: a map file is about 100 KB and is read on every level start.
    std::vector<std::uint8_t> bytes;
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.insert(bytes.end(), block, block + in.gcount());
    return bytes;
}

std::uint32_t BigEndian32(const std::uint8_t* b) {
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

}  // namespace

std::string Resources::Normalize(std::string_view name) {
    std::string out;
    std::string part;
    auto flush = [&]() -> bool {
        if (part.empty() || part == ".") { part.clear(); return true; }
        if (part == "..") return false;
        if (!out.empty()) out += '/';
        out += part;
        part.clear();
        return true;
    };
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return {};
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!flush()) return {};
        } else if (c == '\0') {
            return {};
        } else {
            part += c;
        }
    }
    if (!flush()) return {};
    return out;
}

std::optional<fs::path> Resources::Locate(std::string_view name, std::initializer_list<std::string_view> extensions) {
    const std::string rel = Normalize(name);
    if (rel.empty()) return std::nullopt;
    const fs::path base = Paths::AssetDir() / rel;
    std::error_code ec;
    for (std::string_view ext : extensions) {
        fs::path p = base;
        p += std::string(ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto p = Locate(name, {".txt", ".json", ".bytes", ""});
    if (!p) return std::nullopt;
    auto bytes = ReadFile(*p);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view name) {
    auto p = Locate(name, {".bytes", ""});
    if (!p) return std::nullopt;
    return ReadFile(*p);
}

std::optional<ImageInfo> Resources::LoadImage(std::string_view name) {
    auto& cache = ImageCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::optional<ImageInfo> info;
    if (auto p = Locate(name, {".png"})) {
        std::ifstream in(*p, std::ios::binary);
        std::uint8_t head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        static const std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (in.gcount() == 24 && std::equal(kSig, kSig + 8, head) && head[12] == 'I' && head[13] == 'H') {
            info = ImageInfo{std::string(name), *p, static_cast<int>(BigEndian32(head + 16)),
                             static_cast<int>(BigEndian32(head + 20))};
        }
    }
    cache.emplace(std::string(name), info);
    return info;
}

void Resources::ClearCache() { ImageCache().clear(); }

}  // namespace rs
