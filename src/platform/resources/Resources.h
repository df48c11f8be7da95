#pragma once
// Resources by the names the game asks for ("RingMaps/12", "Xml\Level", "Balls/Rand"), mapped
// to files of the asset folder. Names are relative: a name that would leave the asset folder
// (an absolute path, a ".." part) is refused.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct ImageInfo {
    std::string name;
    std::filesystem::path file;
    int width = 0;
    int height = 0;
};

class Resources {
public:
    // The file for a name and one of the given extensions (".txt", ".json", …), if it exists.
    static std::optional<std::filesystem::path> Locate(std::string_view name,
                                                       std::initializer_list<std::string_view> extensions);
    // Text resources: "<name>.txt", "<name>.json" or "<name>" itself.
    static std::optional<std::string> LoadText(std::string_view name);
    // Raw bytes: "<name>.bytes" or "<name>" itself.
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name);
    // An image "<name>.png"; its pixel size is read from the file and cached.
    static std::optional<ImageInfo> LoadImage(std::string_view name);
    // Maps a resource name to a safe relative path ("Xml\Level" -> "Xml/Level"); empty if unsafe.
    static std::string Normalize(std::string_view name);
    static void ClearCache();
};

}  // namespace rs
