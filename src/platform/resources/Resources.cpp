#include "platform/resources/Resources.h"

#include <cerrno>
#include <fstream>
#include <map>

#include "platform/Paths.h"
#include "platform/file/AtomicFile.h"

namespace rs {
namespace fs = std::filesystem;
namespace {

std::map<std::string, std::optional<ImageInfo>, std::less<>>& ImageCache() {
    static std::map<std::string, std::optional<ImageInfo>, std::less<>> c;
    return c;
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

namespace {
// The file Locate would choose, read whole; false when there is none or it cannot be read. Each
// candidate is opened straight away instead of looked at first (one call less per load); only a
// candidate that cannot be opened for another reason than being missing is looked at, to decide
// as Locate does whether it is the one.
template <class Buffer>
bool ReadLocated(std::string_view name, std::initializer_list<std::string_view> extensions, Buffer& out) {
    const std::string rel = Resources::Normalize(name);
    if (rel.empty()) return false;
    // The candidates' names as text: every map and data load comes here, and a path object
    // costs an allocation per part of the name.
    std::string file = Paths::AssetDir().native();
    if (!file.empty() && file.back() != '/') file += '/';
    file += rel;
    const std::size_t stem = file.size();
    for (std::string_view ext : extensions) {
        file.resize(stem);
        file += ext;
        const FileResult read = ReadWholeFile(file.c_str(), out);
        if (read) return true;
        if (read.errorNumber == ENOENT || read.errorNumber == ENOTDIR) continue;
        std::error_code ec;
        if (fs::is_regular_file(fs::path(file), ec)) return false;
    }
    return false;
}
}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view name) {
    std::string text;
    if (!ReadLocated(name, {".txt", ".json", ".bytes", ""}, text)) return std::nullopt;
    return text;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view name) {
    std::vector<std::uint8_t> bytes;
    if (!ReadLocated(name, {".bytes", ""}, bytes)) return std::nullopt;
    return bytes;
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
